# Sources of data (listed explicitly).
target_sources(game PRIVATE
  data/GameData.cpp
  data/Numbered.cpp
  data/GameTables.cpp
  data/Sounds.cpp
  data/Texts.cpp
)
