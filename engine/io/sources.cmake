# Sources of engine/io (listed explicitly).
target_sources(engine PRIVATE
  engine/io/Clock.cpp
  engine/io/ClockParse.cpp
  engine/io/FileUtils.cpp
  engine/io/KeyValueStore.cpp
  engine/io/Language.cpp
  engine/io/Log.cpp
  engine/io/PlainFiles.cpp
  engine/io/Quoted.cpp
  engine/io/Random.cpp
  engine/io/StoreFlusher.cpp
)
