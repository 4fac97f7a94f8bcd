target_sources(game PRIVATE data/GameTables.cpp)
