// The parsed form of an animated node file (see docs/animated-node-format.md) and its parser.
#pragma once
#include "engine/core/Types.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mf {

struct AnimNodeDesc {
    std::string name;
    std::string parent; // "" for a child of the root
    std::string sprite; // sprite-frame name, "" for a plain node
    Vec2 position;
    float scale = 1;
    int z = 0;
    bool visible = true;
    int parentIndex = -1; // index of the parent in AnimFileData::nodes, -1 for the root
};

struct AnimRange {
    std::string name;
    int start = 0, end = 0; // inclusive
};

enum class AnimProperty { Sprite, Position, Scale, Visible };

struct AnimKey {
    int frame = 0;
    std::string sprite;
    Vec2 position;
    float scale = 1;
    bool visible = true;
};

struct AnimTrack {
    std::string node;
    AnimProperty property = AnimProperty::Sprite;
    bool tween = false;
    std::vector<AnimKey> keys; // sorted by frame, no two on one frame
    int nodeIndex = 0;         // index of the node in AnimFileData::nodes
};

struct AnimFileData {
    std::vector<std::string> frameLists;
    std::vector<AnimNodeDesc> nodes;
    int duration = 0;
    std::vector<AnimRange> animations;
    std::vector<AnimTrack> tracks;
    const AnimRange* findAnimation(const std::string& name) const {
        for (auto& a : animations)
            if (a.name == name) return &a;
        return nullptr;
    }
};

// On failure returns nothing and sets `error` to the fault (JSON position or the offending entry).
std::optional<AnimFileData> parseAnimFile(const std::string& json, std::string& error);

} // namespace mf
