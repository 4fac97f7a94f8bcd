# Sources of panels/ (listed explicitly).
target_sources(game PRIVATE panels/MyBox.cpp panels/Purchase.cpp)
# The battle layer's input dispatch, build panel, offers and the boxes its own steps open.
target_sources(game PRIVATE panels/GameLayerInput.cpp panels/GameLayerTankBox.cpp panels/GameLayerOffers.cpp
  panels/GameLayerBoxes.cpp)
