// Small builders the menu screens share.
#include "menus/MenuNodes.h"

#include "data/GameData.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace menus {

mf::Label* addNumberLabel(mf::Node* parent, const std::string& fntFile, int value, mf::Vec2 pos,
                          const std::string& name) {
    mf::Ref<mf::Label> label =
        mf::Label::createWithBMFont(fntFile, std::to_string(value), mf::TextHAlignment::Left);
    if (!label) return nullptr;
    label->setPosition(pos);
    parent->addChild(label, 0, name);
    return label.get();
}

mf::Label* addTextLabel(mf::Node* parent, const std::string& text, float size, mf::Color3B colour,
                        mf::Vec2 pos, const std::string& name) {
    return nodes::addSystemLabel(parent, text, "Arial", size, colour, pos, name);
}

void setNumberText(mf::Node* parent, const std::string& name, int value) {
    if (auto* label = parent->getChildByName<mf::Label>(name)) label->setString(std::to_string(value));
}

void addDiamondCounter(mf::Node* parent) {
    addSprite(parent, "diamondicon.png", {1050, 680});
    addNumberLabel(parent, "gamelayer/wellen-number.fnt", GameData::getInstance()->getDiamondAmount(),
                   {1170, 670}, "DiamondLabel");
}

} // namespace menus
