# Test sources (scenes and battles driven in-process).
target_sources(moatfall_tests PRIVATE game/BattleScenarioTest.cpp game/StartSceneTest.cpp game/SceneFlowTest.cpp)
