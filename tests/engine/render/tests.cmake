# Test sources of render.
target_sources(moatfall_tests PRIVATE
  engine/render/DrawTest.cpp
  engine/render/LabelTest.cpp
  engine/render/ScreenshotTest.cpp
  engine/render/ServicesTest.cpp
  engine/render/SpriteFrameCacheTest.cpp
  engine/render/TextureCacheTest.cpp
)
target_sources(moatfall_tests PRIVATE engine/render/ParserTest.cpp)
