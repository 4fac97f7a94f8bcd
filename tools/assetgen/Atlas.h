// Packs sprite frames into one texture and writes it with its frame list (.plist, format 2, never rotated).
#pragma once
#include "Output.h"

#include <memory>
#include <string>
#include <vector>

namespace ag {

struct Frame {
    std::string name; // unique across all atlases, e.g. "enemy1-walk-0.png"
    std::shared_ptr<Canvas> image;
};

// Writes `<dir>/<base>.png` and `<dir>/<base>.plist`, e.g. dir "csb/enemy1", base "1".
void writeAtlas(Output& out, const std::string& dir, const std::string& base,
                const std::vector<Frame>& frames);

} // namespace ag
