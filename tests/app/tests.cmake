# Tests of the program: options, start-up, the binary run end to end, scene flow.
target_sources(moatfall_tests PRIVATE
  app/AutomationTest.cpp
  app/StartUpTest.cpp
  app/RemoteKeysTest.cpp
  app/HandOverTest.cpp
  app/StoreFaultsTest.cpp
  app/LeavingTest.cpp
  app/StoreSharingTest.cpp
  app/OutputFilesTest.cpp
  app/CommandLineTest.cpp
  app/StartSceneTest.cpp
  app/SceneFlowTest.cpp
  app/NodeBuildersTest.cpp
  app/ThreadLimitTest.cpp
  app/OversizedPicturesTest.cpp
  app/LanguageChoiceTest.cpp
  app/LanguageTourTest.cpp
)
# A library that makes thread creation fail, preloaded into the game by the thread-limit tests. Built
# without the sanitizers, whose runtime it must not bring along.
add_library(moatfall_failing_threads SHARED app/FailingThreads.cpp)
target_compile_options(moatfall_failing_threads PRIVATE -fno-sanitize=all)
target_link_options(moatfall_failing_threads PRIVATE -fno-sanitize=all)
target_link_libraries(moatfall_failing_threads PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(moatfall_tests PRIVATE
                           MOATFALL_THREAD_SHIM="$<TARGET_FILE:moatfall_failing_threads>")
add_dependencies(moatfall_tests moatfall_failing_threads)
# A library that slows the moving aside of a bad store, preloaded into the game by the store tests.
add_library(moatfall_slow_rename SHARED app/SlowRename.cpp)
target_compile_options(moatfall_slow_rename PRIVATE -fno-sanitize=all)
target_link_options(moatfall_slow_rename PRIVATE -fno-sanitize=all)
target_link_libraries(moatfall_slow_rename PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(moatfall_tests PRIVATE MOATFALL_RENAME_SHIM="$<TARGET_FILE:moatfall_slow_rename>")
add_dependencies(moatfall_tests moatfall_slow_rename)
