# Test sources (battle).
target_sources(moatfall_tests PRIVATE
  game/MonsterTest.cpp
  game/TankTest.cpp
  game/HitTest.cpp
  game/DefenderFightTest.cpp
  game/SkillTest.cpp
  game/PersonTest.cpp
  game/WaveTableTest.cpp
)
