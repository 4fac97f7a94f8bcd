// Sprites and system-font labels added to a parent at a position, shared by every screen and box.
#pragma once
#include "engine/core/Node.h"
#include "engine/core/Types.h"

#include <string>

namespace mf {
class Label;
class Sprite;
} // namespace mf

namespace nodes {

// Null (and nothing added) when the sprite cannot be made.
mf::Sprite* addSprite(mf::Node* parent, const std::string& file, mf::Vec2 pos, const std::string& name = {},
                      int z = 0);
mf::Label* addSystemLabel(mf::Node* parent, const std::string& text, const char* font, float size,
                          mf::Color3B colour, mf::Vec2 pos, const std::string& name = {});

} // namespace nodes
