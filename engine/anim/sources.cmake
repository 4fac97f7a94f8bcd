# Sources of engine/anim (listed explicitly).
target_sources(engine PRIVATE
  engine/anim/AnimFile.cpp
  engine/anim/AnimatedNode.cpp
)
