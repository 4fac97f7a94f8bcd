# Test sources (panels).
target_sources(moatfall_tests PRIVATE game/MyBoxTest.cpp game/BattleInputTest.cpp)
