target_sources(game PRIVATE
  app/GameApplication.cpp
  app/GameScene.cpp
  app/LoadLayer.cpp
  app/NodeBuilders.cpp
  app/RemoteKeys.cpp
  app/SceneFlow.cpp
  app/StartScene.cpp
  app/StoreInUseLayer.cpp
)
