// Parser for sprite-frame lists: the common XML property-list layout of texture packers, format 2.
#pragma once
#include "engine/core/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace mf {

struct FrameListEntry {
    std::string name;
    Rect rect;            // "frame": position and size in the texture, top-left origin
    bool rotated = false; // "rotated"
    Vec2 offset;          // "offset"
    Rect sourceColorRect; // "sourceColorRect"
    Size sourceSize;      // "sourceSize"
};

struct FrameListData {
    std::string textureFileName; // metadata "textureFileName" (relative to the .plist's folder)
    Size textureSize;            // metadata "size"
    std::vector<FrameListEntry> frames;
};

// On failure returns nothing and sets `error` (what is wrong and where, e.g. the frame's name).
std::optional<FrameListData> parseFrameList(const std::string& xml, std::string& error);

} // namespace mf
