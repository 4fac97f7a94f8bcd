# Sources of battle (listed explicitly).
target_sources(game PRIVATE
  battle/Bullet.cpp
  battle/GameLayer.cpp
  battle/GameLayerClock.cpp
  battle/GameLayerDefenders.cpp
  battle/GameLayerHits.cpp
  battle/GameLayerSkills.cpp
  battle/GameLayerTanks.cpp
  battle/GameLayerWaves.cpp
  battle/Monster.cpp
  battle/Person.cpp
  battle/Tank.cpp
  battle/TankSkill.cpp
  battle/WaveTable.cpp
)
