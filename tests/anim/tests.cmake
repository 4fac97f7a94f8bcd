# Test sources of anim.
target_sources(moatfall_tests PRIVATE
  anim/AnimFileTest.cpp
  anim/TimelineTest.cpp
)
