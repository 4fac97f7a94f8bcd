// Sprites and system-font labels added to a parent at a position.
#include "app/NodeBuilders.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace nodes {

mf::Sprite* addSprite(mf::Node* parent, const std::string& file, mf::Vec2 pos, const std::string& name,
                      int z) {
    mf::Ref<mf::Sprite> sprite = mf::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(pos);
    parent->addChild(sprite, z, name);
    return sprite.get();
}

mf::Label* addSystemLabel(mf::Node* parent, const std::string& text, const char* font, float size,
                          mf::Color3B colour, mf::Vec2 pos, const std::string& name) {
    mf::Ref<mf::Label> label = mf::Label::createWithSystemFont(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setPosition(pos);
    parent->addChild(label, 0, name);
    return label.get();
}

} // namespace nodes
