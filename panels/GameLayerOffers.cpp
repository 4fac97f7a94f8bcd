// What the battle's boxes sell or give: the victory gift, unlocking a tank type in the build panel,
// the revive, and giving up for the restart box.
#include "app/NodeBuilders.h"
#include "battle/GameLayer.h"
#include "battle/Person.h"
#include "battle/PersonTable.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Sounds.h"
#include "panels/MyBox.h"
#include "panels/Purchase.h"

#include <string>

using namespace game;

namespace {

// The kinds of confirmed effect paySuccess applies.
constexpr int kPayGift = 0;
constexpr int kPayUnlock = 1;
constexpr int kPayRevive = 2;

// The revive brings back the top floor's defender with one prop each of these two skills.
constexpr int kRevivedPerson = 2;
constexpr int kReviveProps[] = {2, 5};

} // namespace

void GameLayer::takeDiamondGift() {
    GameData::Transaction together; // the gift's flag and its diamonds, or neither
    GameData* data = GameData::getInstance();
    if (data->getReceivedDiamondState()) {
        MyBox::getInstance()->getTip(this, kTipOnlyOnce, -1, -1, -1);
        return;
    }
    data->setReceivedDiamondState(true);
    mPayType = kPayGift;
    mPayLock = true;
    paySuccess();
}

void GameLayer::unlockReadyTank() {
    mPayType = kPayUnlock;
    spendDiamonds(kTankUnlockPrice[static_cast<size_t>(getReadyBuildTankType())], [this] { paid(); });
}

void GameLayer::buyRevive() {
    mPayType = kPayRevive; // the props that come with the revive are part of the goods
    spendDiamonds(kRevivePrice, [this] { paid(); });
}

void GameLayer::paid() {
    mPayLock = true;
    paySuccess();
}

bool GameLayer::spendDiamonds(int price, const std::function<void()>& goods) {
    return purchase(this, price, [&] {
        setDiamondLabel(GameData::getInstance()->getDiamondAmount());
        goods();
    });
}

void GameLayer::giveUp() {
    removeChildByName(kGameOverBox);
    mExitFromGameOver = 1;
    MyBox::getInstance()->getBox(this, kBoxRestart, -1, 0);
}

void GameLayer::paySuccess() {
    GameData* data = GameData::getInstance();
    MyBox* box = MyBox::getInstance();
    switch (mPayType) {
    case kPayGift: {
        int amount = data->addDiamondAmount(kVictoryGift);
        setDiamondLabel(amount);
        box->getTip(this, kTipSuccess, -1, -1, kSuccessReceived);
        break;
    }
    case kPayUnlock:
        data->setTankState(getReadyBuildTankType(), true);
        removeChildByName(kUnLockBox);
        focusGameOverBox();
        updateTankBox();
        box->getTip(this, kTipSuccess, -1, -1, kSuccessUnlocked);
        break;
    case kPayRevive:
        clickRevive();
        mTargetMonster = nullptr;
        resumeGame();
        box->getTip(this, kTipSuccess, -1, -1, kSuccessRevived);
        break;
    default:
        break;
    }
    mPayLock = false;
}

void GameLayer::clickRevive() {
    playSound(Sound::Revive);
    GameData* data = GameData::getInstance();
    for (int prop : kReviveProps) {
        nodes::setNumberText(this, numbered(kPropLabel, prop), data->addPropAmount(prop, 1));
    }
    const PersonInfo& info = kPersons[kRevivedPerson];
    auto person = Person::createPerson(kRevivedPerson);
    if (person) {
        person->setPosition(info.x, info.y);
        addChild(person, 0, numbered("Person-%d", kRevivedPerson));
        if (!mPersons.empty())
            mPersons.back() = person;
        else
            mPersons.push_back(person);
    }
    removeChildByName(kGameOverBox);
}
