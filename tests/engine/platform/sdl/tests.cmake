# Tests of the SDL backend itself; only these see SDL headers.
target_sources(moatfall_tests PRIVATE
  engine/platform/sdl/SdlChangedPartTest.cpp
  engine/platform/sdl/SdlInputTest.cpp
  engine/platform/sdl/SdlPresentTest.cpp
  engine/platform/sdl/SdlSoftwareDrawTest.cpp
  engine/platform/sdl/SdlWindowTest.cpp
)
target_link_libraries(moatfall_tests PRIVATE PkgConfig::SDL2)
