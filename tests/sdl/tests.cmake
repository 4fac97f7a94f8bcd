# Tests of the SDL backend itself; only these see SDL headers.
target_sources(moatfall_tests PRIVATE sdl/SdlInputTest.cpp sdl/SdlWindowTest.cpp)
target_link_libraries(moatfall_tests PRIVATE PkgConfig::SDL2)
