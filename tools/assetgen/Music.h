// Synthesised background music (melody, bass, pad and noise drums) encoded as looping mono MP3.
#pragma once
#include <string>
#include <vector>

namespace ag {

enum class Tune { Menu, Battle };

// The whole loop as 16-bit mono samples at `sampleRate`; note tails wrap to the start, so it loops
// seamlessly.
std::vector<short> synthesize(Tune tune, int sampleRate);
// MP3 bytes of the samples (constant bit rate, no tags). Throws if the encoder fails.
std::vector<unsigned char> encodeMp3(const std::vector<short>& samples, int sampleRate, int kbps);

} // namespace ag
