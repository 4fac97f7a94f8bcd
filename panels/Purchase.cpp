// The purchase: charge, goods and the refusal tip in one place.
#include "panels/Purchase.h"

#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "panels/MyBox.h"

bool purchase(mf::Node* tipLayer, int price, const std::function<void()>& goods) {
    GameData::Transaction together; // the price and the goods, or neither
    if (!GameData::getInstance()->spendDiamonds(price)) {
        MyBox::getInstance()->getTip(tipLayer, game::kTipDiamondNotEnough, -1, -1, -1);
        return false;
    }
    goods();
    return true;
}
