# Tests of the program: options, start-up, the binary run end to end, scene flow.
target_sources(moatfall_tests PRIVATE
  app/AutomationTest.cpp
  app/StartUpTest.cpp
  app/RemoteKeysTest.cpp
  app/HandOverTest.cpp
  app/StoreFaultsTest.cpp
  app/CommandLineTest.cpp
  app/StartSceneTest.cpp
  app/SceneFlowTest.cpp
  app/SettingsTest.cpp
  app/NodeBuildersTest.cpp
)
