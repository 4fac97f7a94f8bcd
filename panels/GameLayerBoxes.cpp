// The boxes and tips that the battle's own steps (waves, skills, its start) open: the battle asks, the
// shared box facility draws.
#include "battle/GameLayer.h"
#include "data/BoxTexts.h"
#include "panels/MyBox.h"

void GameLayer::showBuildFirstTip(int type) {
    MyBox::getInstance()->getTip(this, game::kTipBuildFirst, type, -1, -1);
}

void GameLayer::showLastWaveBanner() {
    MyBox::getInstance()->getGameTip(this);
}

void GameLayer::resetEggs() {
    for (bool& egg : MyBox::getInstance()->mEggState)
        egg = true;
}
