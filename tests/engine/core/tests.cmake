# Tests of the engine core: its state, the frame loop.
target_sources(moatfall_tests PRIVATE
  engine/core/EngineStateTest.cpp
  engine/core/FrameLoopTest.cpp
)
