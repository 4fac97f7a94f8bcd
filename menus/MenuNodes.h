// Small builders the menu screens share: sprites and labels added at a position, the diamond counter.
#pragma once
#include "app/NodeBuilders.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

#include <string>

namespace mf {
class Label;
class Sprite;
} // namespace mf

namespace menus {

using nodes::addSprite;
// A left-aligned bitmap-font label.
mf::Label* addNumberLabel(mf::Node* parent, const std::string& fntFile, int value, mf::Vec2 pos,
                          const std::string& name = {});
mf::Label* addTextLabel(mf::Node* parent, const std::string& text, float size, mf::Color3B colour,
                        mf::Vec2 pos, const std::string& name = {});
// Sets a label child's text to a number, if the child is there.
void setNumberText(mf::Node* parent, const std::string& name, int value);

// The diamond icon and the "DiamondLabel" counter in the top right corner.
void addDiamondCounter(mf::Node* parent);

} // namespace menus
