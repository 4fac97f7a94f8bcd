# Tests of the application loop and its options.
target_sources(moatfall_tests PRIVATE
  engine/platform/DataFolderTest.cpp
  engine/platform/RunOptionsTest.cpp
  engine/platform/BackgroundTest.cpp
  engine/platform/HeldKeysTest.cpp
  engine/platform/HostLoopTest.cpp
  engine/platform/SettingsTest.cpp
)
