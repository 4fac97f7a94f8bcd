# Sources of engine/platform (listed explicitly).

# Default location of the key-value store (platform preference folder); owned by engine/io.
target_sources(engine PRIVATE engine/platform/sdl/SdlPaths.cpp)
