# Sources of engine/audio (listed explicitly).
# The sound device's interface and its null device, the music front, the effects service.
target_sources(engine PRIVATE
  engine/audio/EffectSound.cpp
  engine/audio/Music.cpp
  engine/audio/SoundEffects.cpp
  engine/audio/null/NullAudioDevice.cpp
  engine/audio/sdl/SdlAudioDevice.cpp
)

# How the platform opens its device: on a thread of its own, or at once in a browser without threads.
if(EMSCRIPTEN)
  target_sources(engine PRIVATE engine/audio/web/AudioDeviceChoice.cpp)
else()
  target_sources(engine PRIVATE engine/audio/sdl/AudioDeviceChoice.cpp)
endif()
