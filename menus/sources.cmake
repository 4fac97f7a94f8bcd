target_sources(game PRIVATE
  menus/FactoryLayer.cpp
  menus/MainLayer.cpp
  menus/MenuNodes.cpp
  menus/PassLayer.cpp
  menus/RecommendLayer.cpp
)
