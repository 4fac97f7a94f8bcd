# Tests of the sound device, the music front and the effects service.
target_sources(moatfall_tests PRIVATE
  engine/audio/MusicTest.cpp
  engine/audio/SoundEffectsTest.cpp
)
