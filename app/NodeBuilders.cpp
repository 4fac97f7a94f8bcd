// Sprites and labels added to a parent at a position; label texts set by name.
#include "app/NodeBuilders.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace nodes {

namespace {

// The shared last step of the add functions: a null node, meaning creation failed, is passed on as
// null with the parent untouched. It does not check the parent, so each caller must do that first.
// T follows from the reference, so callers get back their own node type.
template <class T> T* place(mf::Node* parent, mf::Ref<T> node, mf::Vec2 pos, const std::string& name, int z) {
    if (!node) return nullptr;
    node->setPosition(pos);
    parent->addChild(node, z, name);
    return node.get();
}

} // namespace

mf::Sprite* addSprite(mf::Node* parent, const std::string& file, mf::Vec2 pos, const std::string& name,
                      int z) {
    // Tested before the create call, so no sprite is made when there is nowhere to put it.
    if (!parent) return nullptr;
    return place(parent, mf::Sprite::create(file), pos, name, z);
}

mf::Label* addSystemLabel(mf::Node* parent, const mf::Words& words, const char* font, float size,
                          mf::Color3B colour, mf::Vec2 pos, const std::string& name, int z) {
    if (!parent) return nullptr;
    mf::Ref<mf::Label> label = mf::Label::createWithSystemFont(words, font, size);
    // The colour is set before place() makes its null check, so the label needs a check of its own
    // here.
    if (label) label->setTextColor(colour);
    return place(parent, label, pos, name, z);
}

mf::Label* addBitmapLabel(mf::Node* parent, const std::string& fntFile, const std::string& text, mf::Vec2 pos,
                          const std::string& name, int z) {
    if (!parent) return nullptr;
    return place(parent, mf::Label::createWithBMFont(fntFile, text, mf::TextHAlignment::Left), pos, name, z);
}

mf::Label* addNumberLabel(mf::Node* parent, const std::string& fntFile, int value, mf::Vec2 pos,
                          const std::string& name, int z) {
    // The value becomes plain decimal text, so -5 gives "-5"; the null-parent check is left to
    // addBitmapLabel.
    return addBitmapLabel(parent, fntFile, std::to_string(value), pos, name, z);
}

void setLabelText(mf::Node* parent, const std::string& name, const mf::Words& words) {
    if (!parent) return;
    if (auto* label = parent->getChildByName<mf::Label>(name)) label->setWords(words);
}

void setNumberText(mf::Node* parent, const std::string& name, int value) {
    // Goes through Words, unlike addNumberLabel, which passes its digits as a plain string.
    setLabelText(parent, name, mf::Words::number(value));
}

void setBitmapText(mf::Node* parent, const std::string& name, const std::string& text) {
    if (!parent) return;
    if (auto* label = parent->getChildByName<mf::Label>(name)) label->setString(text);
}

} // namespace nodes
