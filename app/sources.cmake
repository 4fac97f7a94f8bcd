target_sources(game PRIVATE
  app/GameApplication.cpp
  app/GameScene.cpp
  app/LoadLayer.cpp
  app/RemoteKeys.cpp
  app/StartScene.cpp
)
