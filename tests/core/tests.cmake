target_sources(moatfall_tests PRIVATE core/EngineStateTest.cpp core/FrameLoopTest.cpp)
