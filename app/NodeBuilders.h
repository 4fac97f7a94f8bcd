// The one set of node builders every screen, panel and box uses: sprites and labels added to a parent
// at a position, and label texts set by the label's name.
#pragma once
#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "engine/render/Words.h"

#include <string>

namespace mf {
class Label;
class Sprite;
} // namespace mf

namespace nodes {

// Each builder adds the node to `parent` with that name and z-order and returns it; null (and nothing
// added) when there is no parent or the node cannot be made.
mf::Sprite* addSprite(mf::Node* parent, const std::string& file, mf::Vec2 pos, const std::string& name = {},
                      int z = 0);
mf::Label* addSystemLabel(mf::Node* parent, const mf::Words& words, const char* font, float size,
                          mf::Color3B colour, mf::Vec2 pos, const std::string& name = {}, int z = 0);
// A left-aligned bitmap-font label.
mf::Label* addBitmapLabel(mf::Node* parent, const std::string& fntFile, const std::string& text, mf::Vec2 pos,
                          const std::string& name = {}, int z = 0);
mf::Label* addNumberLabel(mf::Node* parent, const std::string& fntFile, int value, mf::Vec2 pos,
                          const std::string& name = {}, int z = 0);

// Set the words of the parent's label child of that name; nothing when the child is not there.
void setLabelText(mf::Node* parent, const std::string& name, const mf::Words& words);
void setNumberText(mf::Node* parent, const std::string& name, int value);
// Set the glyphs of the parent's bitmap-font label child of that name.
void setBitmapText(mf::Node* parent, const std::string& name, const std::string& text);

} // namespace nodes
