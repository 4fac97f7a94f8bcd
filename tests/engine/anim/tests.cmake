# Tests of the animated node files.
target_sources(moatfall_tests PRIVATE
  engine/anim/AnimFileTest.cpp
  engine/anim/TimelineTest.cpp
)
