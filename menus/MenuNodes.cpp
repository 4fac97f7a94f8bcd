// What every menu screen shows in the same place.
#include "menus/MenuNodes.h"

#include "app/NodeBuilders.h"
#include "data/GameData.h"

namespace menus {

void addDiamondCounter(mf::Node* parent) {
    nodes::addSprite(parent, "diamondicon.png", {1050, 680});
    nodes::addNumberLabel(parent, "gamelayer/wellen-number.fnt", GameData::getInstance()->getDiamondAmount(),
                          {1170, 670}, "DiamondLabel");
}

} // namespace menus
