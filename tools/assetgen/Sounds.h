// Every sound effect the game plays, synthesised, and a review sheet of their waveforms and spectra.
#pragma once
#include "Output.h"
#include "Synth.h"

#include <functional>
#include <string>
#include <vector>

namespace ag {

struct SoundRecipe {
    std::string file;    // "sound/shot-0.wav"
    std::string what;    // what it sounds like, for the sheet
    double loudness = 1; // relative to the common level
    std::function<Track(Rng&)> make;
};
const std::vector<SoundRecipe>& soundRecipes();

// The finished samples of one recipe (deterministic: seeded by the file name).
std::vector<float> renderSound(const SoundRecipe& r);
// Writes every effect as a WAV file at `rate`: kSoundRate, or kBrowserSoundRate for the browser's
// download (half the bytes).
void writeSounds(Output& out, int rate = kSoundRate);
// One strip per effect (name, waveform, spectrogram, measured figures) beside the music's figures.
void writeSoundSheet(const std::string& file);

} // namespace ag
