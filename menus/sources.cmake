target_sources(game PRIVATE
  menus/MainLayer.cpp
  menus/PassLayer.cpp
)
