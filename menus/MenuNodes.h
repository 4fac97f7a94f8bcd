// Small builders the menu screens share: numbered names, sprites and labels added at a position.
#pragma once
#include "engine/core/Node.h"
#include "engine/core/Types.h"

#include <string>

namespace mf {
class Label;
class Sprite;
} // namespace mf

namespace menus {

// A picture or node name of a numbered family: numbered("LockSprite-%d", 3) is "LockSprite-3".
std::string numbered(const char* pattern, int n);
std::string numbered(const char* pattern, int a, int b);

mf::Sprite* addSprite(mf::Node* parent, const std::string& file, mf::Vec2 pos, const std::string& name = {},
                      int z = 0);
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

namespace mf {
class Layer;
}
namespace menus {
// Swaps one menu screen for the next inside their scene: name the new layer, add it beside the old one,
// switch its keys on when asked, then remove the old one.
void swapLayer(mf::Layer* from, mf::Ref<mf::Layer> to, const std::string& name, bool keyboard);
} // namespace menus
