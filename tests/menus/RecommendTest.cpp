// The recommend screen through the remote: moving between the offers and the start button, buying with
// exactly the price or one short, cancelling, and the ways into the battle and back.
#include "app/GameScene.h"
#include "menus/RecommendLayer.h"
#include "tests/menus/MenuFixture.h"

#include <vector>

namespace {

// Drives the recommend screen reached through the menus themselves, with pass 1 chosen unless a
// test raises the pass level first. The selection is read from where the SelectCase marker stands;
// child() dereferences recommend(), so the screen has to be up.
class Recommend : public MenuFixture {
  protected:
    RecommendLayer* recommend() const { return screen<RecommendLayer>("RecommendLayer"); }
    mf::Node* child(const std::string& name) const { return recommend()->getChildByName(name); }
    mf::Vec2 marker() const { return child("SelectCase")->getPosition(); }
};

// Marker places by selection: 0 and 1 are the offers, with the same index as their props in the
// store, and 2 is the start button.
const mf::Vec2 kItem[3] = {{517, 270}, {795, 270}, {660, 115}};

TEST_F(Recommend, ShowsTheOwnedPropsAndPrices) {
    data()->setPropAmount(1, 7);
    toRecommend();
    ASSERT_TRUE(recommend());
    EXPECT_EQ(text(recommend(), "DiamondLabel"), "1150");
    EXPECT_EQ(text(recommend(), "PropLabel-0"), "0");
    EXPECT_EQ(text(recommend(), "PropLabel-1"), "7");
    EXPECT_EQ(child("PropLabel-1")->getPosition(), mf::Vec2(795, 480));
    std::vector<std::string> prices;
    // The prices are found by their font: the diamond and prop counters are bitmap font labels and
    // drop out here.
    for (auto& c : recommend()->getChildren())
        if (auto* l = dynamic_cast<mf::Label*>(c.get()); l && !l->isBitmapFont())
            prices.push_back(l->getString());
    EXPECT_EQ(prices, (std::vector<std::string>{"90钻石", "100钻石"}));
    EXPECT_EQ(marker(), kItem[0]);
}

TEST_F(Recommend, MovesBetweenTheOffersAndTheStartButtonWithoutPulsing) {
    toRecommend();
    // Each row starts where the one before ended. Left and Right swap the offers and wrap; Up and
    // Down lead from either offer to the start button, and from there to offer 0, even after
    // coming from offer 1.
    struct Step {
        Key key;
        int to;
    } walk[] = {
        {Key::LeftArrow, 1}, {Key::LeftArrow, 0}, {Key::RightArrow, 1}, {Key::RightArrow, 0},
        {Key::UpArrow, 2},   {Key::LeftArrow, 0}, {Key::DownArrow, 2},  {Key::RightArrow, 1},
        {Key::DpadUp, 2},    {Key::DpadDown, 0},  {Key::DpadRight, 1},  {Key::DpadDown, 2},
        {Key::UpArrow, 0},
    };
    for (auto& s : walk) {
        key(s.key);
        EXPECT_EQ(marker(), kItem[s.to]) << "to " << s.to;
        EXPECT_EQ(child("SelectCase")->getScale(), 1.0f);
        // A pulse that had just begun could still show scale 1 in the frame of the press, so the
        // scale is read again 13 frames later.
        step(13);
        EXPECT_EQ(child("SelectCase")->getScale(), 1.0f);
    }
}

TEST_F(Recommend, BuyingWithExactlyThePriceOrOneShort) {
    struct Case {
        int offer, diamonds;
        bool bought;
    } cases[] = {{0, 90, true}, {0, 89, false}, {1, 100, true}, {1, 99, false}};
    for (auto& c : cases) {
        SetUp();
        toRecommend();
        // Set after the screen opened with 1150, so the purchase has to go by the amount stored
        // when OK is pressed. For the first offer, 90 becomes 0 diamonds and 3 props; 89 stays 89
        // with no props.
        data()->setDiamondAmount(c.diamonds);
        if (c.offer == 1) key(Key::RightArrow);
        key(Key::Enter);
        auto* box = child("BuyBox");
        ASSERT_TRUE(box);
        EXPECT_EQ(boxText(box), c.offer == 0 ? "火烧全城花费90钻石?" : "燃烧战士花费100钻石?");
        key(Key::Enter);
        SCOPED_TRACE(std::to_string(c.offer) + " with " + std::to_string(c.diamonds));
        int prop = c.bought ? 3 : 0;
        EXPECT_EQ(data()->getPropAmount(c.offer), prop);
        EXPECT_EQ(data()->getPropAmount(1 - c.offer), 0);
        EXPECT_EQ(data()->getDiamondAmount(), c.bought ? 0 : c.diamonds);
        // A purchase closes the box; a refusal leaves it open.
        EXPECT_EQ(child("BuyBox") != nullptr, !c.bought);
        EXPECT_EQ(text(recommend(), numbered("PropLabel-", c.offer)), std::to_string(prop));
        if (c.bought) {
            EXPECT_EQ(text(recommend(), "DiamondLabel"), "0");
            EXPECT_EQ(tip("BuySuccessTip"), "购买成功!");
        } else {
            EXPECT_EQ(tip("DiamondNotEnoughTip"), "钻石不足!");
        }
        EXPECT_EQ(marker(), kItem[c.offer]);
        TearDown();
    }
}

TEST_F(Recommend, TwoPurchasesOfTheSecondOfferWithTwoHundred) {
    toRecommend();
    data()->setDiamondAmount(200);
    key(Key::RightArrow);
    // The four OKs open, confirm, open and confirm: 200 falls to 100, then 0, and two lots of 3
    // make 6. This relies on a purchase closing its box, so that the third OK opens a new one.
    keys({Key::Enter, Key::Enter, Key::Enter, Key::Enter});
    EXPECT_EQ(data()->getPropAmount(1), 6);
    EXPECT_EQ(data()->getDiamondAmount(), 0);
    EXPECT_EQ(text(recommend(), "PropLabel-1"), "6");
    EXPECT_EQ(text(recommend(), "DiamondLabel"), "0");
    // A third try is refused.
    keys({Key::Enter, Key::Enter});
    EXPECT_EQ(data()->getPropAmount(1), 6);
    EXPECT_EQ(tip("DiamondNotEnoughTip"), "钻石不足!");
}

TEST_F(Recommend, CancellingByBackOrByTheCancelButtonChangesNothing) {
    // Return acts as Back. The last two rows move the focus to cancel, by Right or by Left, and OK
    // takes it; Up and Down leave the focus alone.
    struct Case {
        std::vector<Key> keys;
    } cases[] = {
        {{Key::Back}},
        {{Key::Return}},
        {{Key::RightArrow, Key::Enter}},
        {{Key::LeftArrow, Key::UpArrow, Key::DownArrow, Key::DpadCenter}},
    };
    for (auto& c : cases) {
        SetUp();
        toRecommend();
        key(Key::Enter);
        ASSERT_TRUE(child("BuyBox"));
        for (Key k : c.keys)
            key(k);
        EXPECT_FALSE(child("BuyBox"));
        EXPECT_EQ(tip("BuyFailedTip"), "购买失败!");
        EXPECT_EQ(data()->getDiamondAmount(), 1150);
        EXPECT_EQ(data()->getPropAmount(0), 0);
        EXPECT_EQ(marker(), kItem[0]) << "the box keeps the marker still";
        EXPECT_TRUE(recommend());
        TearDown();
    }
}

TEST_F(Recommend, StartEntersTheBattleOfTheChosenPassWithoutSpending) {
    // Has to be stored before the pass selection is built, as that opens on the newest pass: from
    // 5, two Lefts give 3.
    data()->setPassLevel(5);
    toPassSelection();
    keys({Key::LeftArrow, Key::LeftArrow, Key::Enter}); // pass 3
    ASSERT_TRUE(recommend());
    keys({Key::UpArrow, Key::Enter});
    step(1); // the battle scene takes over at the start of the next frame
    EXPECT_EQ(std::string(scene()->className()), "GameScene");
    EXPECT_EQ(data()->getNowSelectPass(), 3);
    EXPECT_EQ(data()->getDiamondAmount(), 1150);
}

TEST_F(Recommend, KeysAfterStartInTheSameFrameDoNotReachTheScreen) {
    toRecommend();
    key(Key::DownArrow);
    mf::Ref<RecommendLayer> before(recommend()); // held, so a new screen cannot reuse its address
    auto& director = mf::Director::getInstance();
    // Queued without a step in between, so one frame delivers all four. If the screen still
    // listened after the first OK, Back would leave it, and Up with the last OK would open the box
    // of offer 0.
    for (Key k : {Key::Enter, Key::Back, Key::UpArrow, Key::Enter}) {
        director.queueKey(k, true);
        director.queueKey(k, false);
    }
    step(1);
    // Back after start would have swapped in a pass selection (which would then take the rest).
    EXPECT_EQ(recommend(), before.get());
    EXPECT_EQ(before->getParent(), scene());
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    EXPECT_FALSE(before->getChildByName("BuyBox"));
    EXPECT_EQ(data()->getNowSelectPass(), 1);
    step(1);
    EXPECT_EQ(std::string(scene()->className()), "GameScene");
}

TEST_F(Recommend, BackGoesToANewPassSelection) {
    toRecommend();
    key(Key::Back);
    EXPECT_FALSE(recommend());
    auto* pass = screen("PassLayer");
    ASSERT_TRUE(pass);
    EXPECT_TRUE(pass->isKeyboardEnabled());
    // Back walks the rest of the chain down to the exit box.
    key(Key::Back);
    ASSERT_TRUE(screen("FactoryLayer"));
    key(Key::Back);
    ASSERT_TRUE(screen("MainLayer"));
    // A main menu reached from the factory ignores keys for 3 s, which is 180 frames, so an
    // earlier Back would open no box.
    step(180);
    key(Key::Back);
    EXPECT_TRUE(screen("MainLayer")->getChildByName("ExitBox"));
}

} // namespace
