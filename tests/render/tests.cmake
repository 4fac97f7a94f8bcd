# Test sources of render.
target_sources(moatfall_tests PRIVATE
  render/DrawTest.cpp
  render/LabelTest.cpp
  render/ScreenshotTest.cpp
  render/ServicesTest.cpp
  render/SpriteFrameCacheTest.cpp
  render/TextureCacheTest.cpp
)
target_sources(moatfall_tests PRIVATE render/ParserTest.cpp)
