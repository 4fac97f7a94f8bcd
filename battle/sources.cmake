# Sources of battle (listed explicitly).
target_sources(game PRIVATE
  battle/GameLayer.cpp
  battle/GameLayerClock.cpp
  battle/GameLayerWaves.cpp
  battle/Monster.cpp
  battle/Person.cpp
  battle/TankSkill.cpp
  battle/WaveTable.cpp
)
