# Sources of battle (listed explicitly).
target_sources(game PRIVATE
  battle/Monster.cpp
  battle/Person.cpp
  battle/WaveTable.cpp
)
# The battle layer (lead).
target_sources(game PRIVATE
  battle/GameLayer.cpp
  battle/GameLayerClock.cpp
  battle/GameLayerWaves.cpp
)
