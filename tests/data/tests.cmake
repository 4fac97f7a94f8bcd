# Test sources of data.
target_sources(moatfall_tests PRIVATE data/GameDataTest.cpp data/TextsTest.cpp)
