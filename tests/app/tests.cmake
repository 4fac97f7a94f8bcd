target_sources(moatfall_tests PRIVATE app/RunOptionsTest.cpp app/AutomationTest.cpp app/BackgroundTest.cpp app/StartUpTest.cpp app/RemoteKeysTest.cpp app/HandOverTest.cpp app/StoreFaultsTest.cpp)
