# Tests of the battle: monsters, tanks, defenders, skills, waves, whole fights.
target_sources(moatfall_tests PRIVATE
  battle/MonsterTest.cpp
  battle/TankTest.cpp
  battle/HitTest.cpp
  battle/SoundLogTest.cpp
  battle/DefenderFightTest.cpp
  battle/SkillTest.cpp
  battle/PersonTest.cpp
  battle/WaveTableTest.cpp
  battle/BattleScenarioTest.cpp
)
