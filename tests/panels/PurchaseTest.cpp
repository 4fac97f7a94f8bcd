// The one purchase: price and goods together or neither, the refusal tip, and what is kept after a
// new start of the game.
#include "panels/Purchase.h"

#include "data/GameData.h"
#include "engine/core/Node.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs purchases against the stored diamonds and checks that charging the price and applying the
// goods happen together or not at all. The balance lives in GameData, so the fixture needs no
// members of its own. Restarting the engine before the last checks makes them read what was kept,
// not what was in memory.
class PurchaseTest : public GameEngineFixture {};

TEST_F(PurchaseTest, PaysAndAppliesTheGoodsOrDoesNeitherAndShowsTheTip) {
    struct Case {
        int before, price;
        bool bought;
        int after;
    } cases[] = {{1000, 30, true, 970}, {30, 30, true, 0}, {29, 30, false, 29}, {0, 300, false, 0}};
    // Paying 30 from 30 must succeed and from 29 must fail, so the exact price is enough.
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " - " + std::to_string(c.price));
        {
            // The inner scope releases the layer and its tip before the engine restarts.
            mf::Ref<mf::Node> layer = mf::Node::create();
            GameData* d = GameData::getInstance();
            d->setDiamondAmount(c.before);
            d->setPropAmount(3, 0);
            int applied = 0;
            EXPECT_EQ(purchase(layer.get(), c.price,
                               [&] {
                                   ++applied;
                                   // the goods see the price already charged
                                   EXPECT_EQ(d->getDiamondAmount(), c.after);
                                   d->addPropAmount(3, 1);
                               }),
                      c.bought);
            EXPECT_EQ(applied, c.bought ? 1 : 0);
            EXPECT_EQ(layer->getChildByName("DiamondNotEnoughTip") != nullptr, !c.bought);
            EXPECT_EQ(layer->getChildrenCount(), c.bought ? 0u : 1u);
        }
        restartEngine();
        EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), c.after);
        EXPECT_EQ(GameData::getInstance()->getPropAmount(3), c.bought ? 1 : 0);
    }
}

TEST_F(PurchaseTest, ARefusalWithoutALayerStillChargesAndAppliesNothing) {
    GameData::getInstance()->setDiamondAmount(10);
    bool applied = false;
    // Without a layer there is nowhere to show the tip, but the result stays false and the 10
    // diamonds remain.
    EXPECT_FALSE(purchase(nullptr, 30, [&] { applied = true; }));
    EXPECT_FALSE(applied);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 10);
}

} // namespace
