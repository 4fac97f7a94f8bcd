# Sources of panels/ (listed explicitly).
target_sources(game PRIVATE panels/MyBox.cpp)
# The battle layer's input dispatch (lead).
target_sources(game PRIVATE panels/GameLayerInput.cpp)
