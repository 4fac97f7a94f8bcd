# Sources of panels/ (listed explicitly).
target_sources(game PRIVATE panels/MyBox.cpp)
