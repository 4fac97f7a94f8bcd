target_sources(moatfall_tests PRIVATE core/FrameLoopTest.cpp)
