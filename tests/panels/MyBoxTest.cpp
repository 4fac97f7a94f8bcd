// The shared dialog boxes and tips: texts, node names, z-orders, pictures after flips, tip and banner
// flights on the frame loop, the game-over and use-skill highlights, and the egg row operations.
#include "panels/MyBox.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;
using mf::Label;
using mf::Node;
using mf::Sprite;

namespace {

// Exercises the box and tip singleton on a real scene and checks the node trees it builds by child
// name, child order, picture path and label text. The fixture supplies one empty layer in a
// running scene. A test opens something on that layer, changes the focus or egg index in the
// singleton, and calls the matching refresh to see pictures and positions follow. That state is
// shared by all boxes and not kept per box, so loops set it anew and remove what they opened
// before the next case. Tips and banners move only when a test steps frames.
class MyBoxTest : public GameEngineFixture {
  protected:
    void SetUp() override {
        scene = mf::Scene::create();
        layerRef = mf::Layer::create();
        layer = layerRef.get();
        scene->addChild(layerRef);
        mf::Director::getInstance().runWithScene(scene);
        box = MyBox::getInstance();
    }
    // The flights are counted at 60 frames to the second, so run(59) stops one frame short of the
    // end of a one-second move.
    static void run(int frames) { step(frames); }
    // Children of a node that are not named, in drawing order.
    static std::vector<Node*> unnamed(Node* n) {
        // The pointers are borrowed from the child list and are valid only while the node keeps
        // those children.
        std::vector<Node*> out;
        for (auto& c : n->getChildren())
            if (c->getName().empty()) out.push_back(c.get());
        return out;
    }
    // A null or a node of another class gives a text that equals no picture path, so a wrong child
    // fails the comparison with a readable message instead of a crash.
    static std::string picture(Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s ? s->getPicture() : "<not a sprite>";
    }
    // The one label among a node's children.
    static Label* onlyLabel(Node* n) {
        Label* found = nullptr;
        for (auto& c : n->getChildren())
            if (auto* l = dynamic_cast<Label*>(c.get())) {
                // This check does not stop the walk: a second label is reported and the last one
                // found is returned. With no label the result is null, which the callers assert
                // against.
                EXPECT_EQ(found, nullptr) << "more than one label";
                found = l;
            }
        return found;
    }

    mf::Ref<mf::Scene> scene;
    mf::Ref<mf::Layer> layerRef;
    // The raw pointer the box methods take; layerRef holds the reference that keeps the layer
    // alive during the test.
    Node* layer = nullptr;
    MyBox* box = nullptr;
};

TEST_F(MyBoxTest, SingletonStartsInItsInitialState) {
    EXPECT_EQ(MyBox::getInstance(), box);
    // Focus, one egg flag and the tip text are changed first, so that the reset has something to
    // undo.
    box->mBtnIndex = 1;
    box->mEggState[2] = false;
    box->setTipText(kTipMaxLevel, -1, -1, -1);
    mf::EngineState::reset();
    // box still holds the pointer from before the reset, so the checks go through a newly fetched
    // instance.
    MyBox* fresh = MyBox::getInstance();
    EXPECT_EQ(fresh->mBtnIndex, 0);
    EXPECT_EQ(fresh->mGameOverBoxType, kGameOverVictory);
    EXPECT_EQ(fresh->mEggCaseIndex, 0);
    for (bool egg : fresh->mEggState)
        EXPECT_TRUE(egg);
    EXPECT_EQ(fresh->mTipText.str(), "");
}

TEST_F(MyBoxTest, ConfirmBoxesCarryTheirTextNameAndButtons) {
    struct Case {
        int kind, b, c;
        const char* name;
        const char* text;
    };
    // For an unlock b selects the tank, and for a purchase c selects the goods, counted from 1.
    // The restart box is named ExitBox just like the exit box, so a lookup by name cannot tell the
    // two apart.
    const Case cases[] = {
        {kBoxExit, 0, 0, "ExitBox", "退出游戏?"},
        {kBoxUnlock, 1, 0, "UnLockBox", "解锁甲壳虫花费150钻石?"},
        {kBoxUnlock, 0, 0, "UnLockBox", "解锁叉叉花费200钻石?"},
        {kBoxUnlock, 2, 0, "UnLockBox", "解锁老土花费100钻石?"},
        {kBoxUnlock, 5, 0, "UnLockBox", "解锁朱迪花费150钻石?"},
        {kBoxBuy, 0, 1, "BuyBox", "火烧全城花费90钻石?"},
        {kBoxBuy, 0, 2, "BuyBox", "燃烧战士花费100钻石?"},
        {kBoxRestart, 0, 0, "ExitBox", "挑战失败,重新开始挑战?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Node* built = box->getBox(layer, c.kind, c.b, c.c);
        ASSERT_NE(built, nullptr);
        // The lookup can only meet the box just built because each pass removes its own at the
        // end; otherwise an earlier UnLockBox could be found in its place.
        ASSERT_EQ(layer->getChildByName(c.name), built);
        EXPECT_EQ(built->getLocalZOrder(), 100);

        Label* label = onlyLabel(built);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);

        // Background first, then the text, then the two buttons.
        const auto& kids = built->getChildren();
        // Fatal on a mismatch, since the lines below index the children up to 3.
        ASSERT_EQ(kids.size(), 4u);
        EXPECT_EQ(picture(kids[0]), "box/boxbg.png");
        EXPECT_EQ(kids[1].get(), label);
        EXPECT_EQ(kids[2]->getName(), "LeftBtn");
        EXPECT_EQ(picture(kids[2]), "box/surebtn-0.png");
        EXPECT_EQ(kids[3]->getName(), "RightBtn");
        EXPECT_EQ(picture(kids[3]), "box/cancelbtn-0.png");
        EXPECT_LT(kids[2]->getPositionX(), kids[3]->getPositionX()) << "confirm on the left";
        built->removeFromParent();
    }
}

TEST_F(MyBoxTest, ConfirmBoxOfUnknownKindOrArgumentIsNotBuilt) {
    struct Case {
        int kind, b, c;
    };
    // Kinds 2, 4, 6 and -1 are refused with plain arguments, while kinds 1 and 3 are refused for
    // their arguments: b of -1 or 6 for the one, c of 0, 3 or -1 for the other.
    const Case cases[] = {{2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {-1, 0, 0}, {1, -1, 0},
                          {1, 6, 0}, {3, 0, 0}, {3, 0, 3}, {3, 0, -1}};
    // Starts on the right button, because from the initial 0 a refused call that reset the focus
    // would go unnoticed.
    box->mBtnIndex = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(box->getBox(layer, c.kind, c.b, c.c), nullptr) << c.kind << " " << c.b << " " << c.c;
        // Checked after each refusal, so that a box given up half way cannot stay behind on the
        // layer.
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    }
    EXPECT_EQ(box->mBtnIndex, 1) << "no box opened, so the focus stays";
    EXPECT_EQ(box->getBox(nullptr, kBoxExit, 0, 0), nullptr);
}

TEST_F(MyBoxTest, ButtonPicturesFollowTheFocusOnlyWithBothButtons) {
    Node* built = box->getBox(layer, kBoxExit, 0, 0);
    ASSERT_NE(built, nullptr);
    // Begins with 1 because a new box already shows 0, then goes back and forth to cover both
    // directions. The picture suffix is the focus index itself and is the same on both buttons:
    // focus 1 gives surebtn-1 together with cancelbtn-1.
    for (int focus : {1, 0, 1}) {
        box->mBtnIndex = focus;
        box->setBtnState(built);
        EXPECT_EQ(picture(built->getChildByName("LeftBtn")), "box/surebtn-" + std::to_string(focus) + ".png");
        EXPECT_EQ(picture(built->getChildByName("RightBtn")),
                  "box/cancelbtn-" + std::to_string(focus) + ".png");
    }

    // A screen's own node with only the left button is left alone.
    auto own = Node::create();
    auto left = Sprite::create("box/surebtn-0.png");
    own->addChild(left, 0, "LeftBtn");
    // With focus 1 a refresh would ask for surebtn-1, so an unchanged surebtn-0 shows that the
    // lone button was skipped.
    box->mBtnIndex = 1;
    box->setBtnState(own);
    EXPECT_EQ(left->getPicture(), "box/surebtn-0.png");
    box->setBtnState(nullptr);
}

TEST_F(MyBoxTest, OpeningAnyBoxResetsTheFocusToTheLeftButton) {
    struct Opener {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // box and layer as arguments.
        Node* (*open)(MyBox*, Node*);
    };
    const Opener openers[] = {
        {"exit box", [](MyBox* m, Node* l) { return m->getBox(l, kBoxExit, 0, 0); }},
        {"unlock box", [](MyBox* m, Node* l) { return m->getBox(l, kBoxUnlock, 3, 0); }},
        {"buy box", [](MyBox* m, Node* l) { return m->getBox(l, kBoxBuy, 0, 1); }},
        {"restart box", [](MyBox* m, Node* l) { return m->getBox(l, kBoxRestart, 0, 0); }},
        {"victory box", [](MyBox* m, Node* l) { return m->getGameOverBox(l, kGameOverVictory); }},
        {"defeat box", [](MyBox* m, Node* l) { return m->getGameOverBox(l, kGameOverDefeat); }},
        {"use-skill box", [](MyBox* m, Node* l) { return m->getUseSkillBox(l); }},
    };
    for (const Opener& o : openers) {
        // Set again for each opener; otherwise the 0 left by the one before would hide an opener
        // that does not reset the focus.
        box->mBtnIndex = 1;
        Node* built = o.open(box, layer);
        ASSERT_NE(built, nullptr) << o.what;
        EXPECT_EQ(box->mBtnIndex, 0) << o.what;
        built->removeFromParent();
    }

    // A second box opened over a flipped one: both now draw the left button focused.
    Node* first = box->getBox(layer, kBoxBuy, 0, 2);
    box->mBtnIndex = 1;
    box->setBtnState(first);
    Node* second = box->getBox(layer, kBoxUnlock, 4, 0);
    // This test last refreshed the first box with focus 1. Opening the second has put the shared
    // index back to 0, so this refresh must return the first box to its left button.
    box->setBtnState(first);
    for (Node* b : {first, second}) {
        EXPECT_EQ(picture(b->getChildByName("LeftBtn")), "box/surebtn-0.png");
        EXPECT_EQ(picture(b->getChildByName("RightBtn")), "box/cancelbtn-0.png");
    }
}

TEST_F(MyBoxTest, TipsCarryTheirTextAndName) {
    struct Case {
        int kind, a, b, c;
        const char* name;
        const char* text;
    };
    // a is the tank to build first, b the number of diamonds and c the kind of success; -1 fills
    // the arguments a row does not need. A plain 4 for c must read the same as kSuccessBought.
    const Case cases[] = {
        {kTipMaxLevel, -1, -1, -1, "MaxLevelTip", "坦克等级已满!"},
        {kTipEnterFailed, -1, -1, -1, "EnterFailedTip", "请勿跳级选关!"},
        {kTipSuccess, -1, -1, kSuccessReceived, "BuySuccessTip", "领取成功!"},
        {kTipSuccess, -1, -1, kSuccessUnlocked, "BuySuccessTip", "解锁成功!"},
        {kTipSuccess, -1, -1, kSuccessUpgraded, "BuySuccessTip", "升级成功!"},
        {kTipSuccess, -1, -1, kSuccessRevived, "BuySuccessTip", "复活成功!"},
        {kTipSuccess, -1, -1, kSuccessBought, "BuySuccessTip", "购买成功!"},
        {kTipSuccess, -1, -1, 4, "BuySuccessTip", "购买成功!"},
        {kTipBuyFailed, -1, -1, -1, "BuyFailedTip", "购买失败!"},
        {kTipBuilt, -1, -1, -1, "BuildedTip", "坦克已创建!"},
        {kTipDiamondNotEnough, -1, -1, -1, "DiamondNotEnoughTip", "钻石不足!"},
        {kTipBuildFirst, 0, -1, -1, "TankBuildTip", "请先创建叉叉!"},
        {kTipBuildFirst, 4, -1, -1, "TankBuildTip", "请先创建闪灵!"},
        {kTipGotDiamonds, -1, 80, -1, "GetDiamondAmountTip", "购买成功,恭喜获得80钻石!"},
        {kTipGotDiamonds, -1, 500, -1, "GetDiamondAmountTip", "购买成功,恭喜获得500钻石!"},
        {kTipOnlyOnce, -1, -1, -1, "DiamondAmountTip", "只可领取一次哦!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Node* tip = box->getTip(layer, c.kind, c.a, c.b, c.c);
        ASSERT_NE(tip, nullptr);
        ASSERT_EQ(layer->getChildByName(c.name), tip);
        EXPECT_EQ(tip->getLocalZOrder(), 150) << "over every box";
        // The text is held twice, in the singleton and in the label, and the two must agree.
        EXPECT_EQ(box->mTipText.str(), c.text);
        ASSERT_EQ(tip->getChildrenCount(), 1u);
        auto* label = tip->getChildByName<Label>("TipLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        // Red 40 px letters in a dark ring, readable over any picture beneath.
        EXPECT_EQ(label->getTextColor(), mf::Color3B::red());
        EXPECT_EQ(label->getFontSize(), 40);
        EXPECT_GE(label->getOutlineWidth(), 2);
        // Removed by hand, as no frame passes here to end the flight. Six rows share the name
        // BuySuccessTip, and a tip still on the layer would be reused instead of built.
        tip->removeFromParent();
    }
}

TEST_F(MyBoxTest, TipOfNoKnownKindShowsNothing) {
    // A valid tip goes first so that the refused calls have something to spoil: its place as the
    // only child and its text must both outlast the loop. No frame is stepped, so it cannot fly
    // away meanwhile.
    box->getTip(layer, kTipDiamondNotEnough, -1, -1, -1);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    struct Case {
        int kind, a;
    };
    // kTipBuildFirst is a known kind that also needs a tank number, so it is refused here with -1
    // and 6, although 0 and 4 give a text in the table above.
    for (Case c :
         {Case{8, -1}, Case{11, -1}, Case{-1, -1}, Case{kTipBuildFirst, -1}, Case{kTipBuildFirst, 6}}) {
        EXPECT_EQ(box->getTip(layer, c.kind, c.a, -1, -1), nullptr) << c.kind << " " << c.a;
        EXPECT_FALSE(box->setTipText(c.kind, c.a, -1, -1));
        box->setTipAction(layer, c.kind);
    }
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(box->mTipText.str(), "钻石不足!");
    // The same kind has just worked on a real layer, so only the null layer can cause this
    // refusal.
    EXPECT_EQ(box->getTip(nullptr, kTipDiamondNotEnough, -1, -1, -1), nullptr);
}

TEST_F(MyBoxTest, TipRisesForOneSecondAndIsGoneInTheFrameItsMoveEnds) {
    box->getTip(layer, kTipDiamondNotEnough, -1, -1, -1);
    run(59);
    Node* tip = layer->getChildByName("DiamondNotEnoughTip");
    ASSERT_NE(tip, nullptr);
    // The rise is 150 over 60 frames, which puts the tip at 147.5 after 59. The next frame both
    // ends the move and removes the tip.
    EXPECT_NEAR(tip->getPositionY(), 150.0f * 59 / 60, 0.01f);
    EXPECT_EQ(tip->getPositionX(), 0);
    run(1);
    EXPECT_EQ(layer->getChildByName("DiamondNotEnoughTip"), nullptr);
}

TEST_F(MyBoxTest, SameTipTwiceRestartsTheOneTipWithTheNewText) {
    box->getTip(layer, kTipSuccess, -1, -1, kSuccessReceived);
    // Half way through, at about 75, so that the return to 0 below is a real change.
    run(30);
    Node* tip = layer->getChildByName("BuySuccessTip");
    ASSERT_NE(tip, nullptr);
    auto* label = tip->getChildByName<Label>("TipLabel");
    // Moves the label off its place to show that the second call restores the label to 640, 400 as
    // well as the tip node to 0, 0.
    label->setPosition(100, 100);

    // The same pointer comes back: a running tip is found by its name and reused, so repeated
    // calls do not stack tips on the layer.
    EXPECT_EQ(box->getTip(layer, kTipSuccess, -1, -1, kSuccessUnlocked), tip);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(tip->getPosition(), mf::Vec2(0, 0));
    EXPECT_EQ(label->getPosition(), mf::Vec2(640, 400));
    EXPECT_EQ(label->getString(), "解锁成功!");
    EXPECT_EQ(tip->getChildrenCount(), 1u);

    // The first flight would have ended 30 frames in; only the new one counts.
    run(59);
    ASSERT_EQ(layer->getChildByName("BuySuccessTip"), tip);
    EXPECT_NEAR(tip->getPositionY(), 150.0f * 59 / 60, 0.01f);
    run(1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(MyBoxTest, TipsOfDifferentKindsRiseSideBySide) {
    box->getTip(layer, kTipDiamondNotEnough, -1, -1, -1);
    // This head start separates the two flights. After 40 more frames the first has had its 60 and
    // is gone, while the second stands at 150 * 40 / 60 = 100 and needs another 20.
    run(20);
    Node* failed = box->getTip(layer, kTipBuyFailed, -1, -1, -1);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    // The singleton keeps just the latest text, although the earlier tip is still on the layer.
    EXPECT_EQ(box->mTipText.str(), "购买失败!");
    run(40);
    EXPECT_EQ(layer->getChildByName("DiamondNotEnoughTip"), nullptr);
    ASSERT_EQ(layer->getChildByName("BuyFailedTip"), failed);
    EXPECT_NEAR(failed->getPositionY(), 100.0f, 0.01f);
    run(20);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(MyBoxTest, GameOverBoxShowsItsKindAndMovesTheHighlight) {
    struct Case {
        int kind;
        const char* text;
    };
    const Case cases[] = {
        {kGameOverVictory, "快去领取属于你的80钻石吧!(注:只可领取一次哦!)"},
        {kGameOverDefeat, "是否花费300钻石购买复活?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Set to the right button so that the highlight found on the left below proves that
        // opening the box reset the focus.
        box->mBtnIndex = 1;
        Node* built = box->getGameOverBox(layer, c.kind);
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(layer->getChildByName("GameOverBox"), built);
        EXPECT_EQ(built->getLocalZOrder(), 5);
        EXPECT_EQ(box->mGameOverBoxType, c.kind);
        const std::string k = std::to_string(c.kind);

        Label* label = onlyLabel(built);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);

        // BtnBg is named and so is left out here. What remains is the background, the label and
        // the two buttons, which makes plain[2 + focus] the button that has the focus.
        std::vector<Node*> plain = unnamed(built);
        ASSERT_EQ(plain.size(), 4u);
        EXPECT_EQ(picture(plain[0]), "gameover/box-" + k + ".png");
        EXPECT_EQ(plain[1], label);
        EXPECT_EQ(picture(plain[2]), "gameover/box-" + k + "-btn-0.png");
        EXPECT_EQ(picture(plain[3]), "gameover/box-" + k + "-btn-1.png");

        // The highlight opens on the left button and follows the focus onto either button.
        Node* bg = built->getChildByName("BtnBg");
        ASSERT_NE(bg, nullptr);
        EXPECT_TRUE(bg->isVisible());
        EXPECT_EQ(picture(bg), "gameover/button-" + k + "-btn-0.png");
        EXPECT_EQ(bg->getPosition(), plain[2]->getPosition());
        for (int focus : {1, 0}) {
            box->mBtnIndex = focus;
            // Hidden by hand to show that the refresh also makes the highlight visible again, as
            // it must when the focus comes back from the egg row.
            bg->setVisible(false);
            box->setGameOverBoxBtnState(built);
            EXPECT_TRUE(bg->isVisible());
            EXPECT_EQ(picture(bg), "gameover/button-" + k + "-btn-" + std::to_string(focus) + ".png");
            EXPECT_EQ(bg->getPosition(), plain[2 + focus]->getPosition());
        }
        built->removeFromParent();
    }

    box->mGameOverBoxType = kGameOverDefeat;
    // A refused kind must not be stored, because the egg row refresh decides by mGameOverBoxType
    // whether to hide the button highlight.
    EXPECT_EQ(box->getGameOverBox(layer, 2), nullptr);
    EXPECT_EQ(box->mGameOverBoxType, kGameOverDefeat);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(MyBoxTest, UseSkillBoxMovesItsHighlight) {
    Node* built = box->getUseSkillBox(layer);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(layer->getChildByName("UseSkillBox"), built);
    EXPECT_EQ(built->getLocalZOrder(), 5);
    // There is no unnamed label in this box, so the button with the focus is at 1 + focus, not at
    // 2 + focus as in the game-over box.
    std::vector<Node*> plain = unnamed(built);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(picture(plain[0]), "useskillbox/useskillbox.png");
    EXPECT_EQ(picture(plain[1]), "useskillbox/btn-0.png");
    EXPECT_EQ(picture(plain[2]), "useskillbox/btn-1.png");

    Node* bg = built->getChildByName("BtnBg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(picture(bg), "useskillbox/button-0.png");
    EXPECT_EQ(bg->getPosition(), plain[1]->getPosition());
    for (int focus : {1, 0}) {
        box->mBtnIndex = focus;
        box->setUseSkillBoxBtnState(built);
        EXPECT_EQ(picture(bg), "useskillbox/button-" + std::to_string(focus) + ".png");
        EXPECT_EQ(bg->getPosition(), plain[1 + focus]->getPosition());
    }
}

TEST_F(MyBoxTest, LastWaveBannerRisesForTwoSecondsThenRemovesItself) {
    Node* banner = box->getGameTip(layer);
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(layer->getChildByName("LastWellenTip"), banner);
    // Order 0 keeps the banner beneath the game-over and use-skill boxes at 5, the confirm boxes
    // at 100 and the tips at 150.
    EXPECT_EQ(banner->getLocalZOrder(), 0);
    ASSERT_EQ(banner->getChildrenCount(), 1u);
    EXPECT_EQ(picture(banner->getChildren()[0]), "gamelayer/lastwellentip.png");
    run(119);
    ASSERT_EQ(layer->getChildByName("LastWellenTip"), banner);
    // The same rise of 150 as a tip, but spread over 120 frames: 148.75 after 119.
    EXPECT_NEAR(banner->getPositionY(), 150.0f * 119 / 120, 0.01f);
    run(1);
    EXPECT_EQ(layer->getChildByName("LastWellenTip"), nullptr);
}

// The egg row is built by the screen, not by the box; these are children a screen would add.
TEST_F(MyBoxTest, EggOperationsActOnTheEggRowThatExists) {
    Node* built = box->getGameOverBox(layer, kGameOverVictory);
    ASSERT_NE(built, nullptr);
    auto eggCase = Sprite::create("gameover/eggcase.png");
    eggCase->setPosition(460, 330);
    built->addChild(eggCase, 0, "EggCase");
    // Egg and price belong together only through the number in their names, which is how the box
    // finds them.
    for (int n = 0; n < 3; ++n) {
        built->addChild(Sprite::create("gameover/egg.png"), 0, "Egg-" + std::to_string(n));
        built->addChild(Label::createWithSystemFont(mf::Words::number(300), "Arial", 20), 0,
                        "EggPrice-" + std::to_string(n));
    }
    Node* bg = built->getChildByName("BtnBg");

    struct Case {
        int egg;
        float x;
    };
    // The marker moves 180 per egg: 460, 640, 820, with y staying at 330. Egg 0 comes last because
    // the marker was created at 460, where a refresh that did nothing would pass.
    for (Case c : {Case{1, 640}, Case{2, 820}, Case{0, 460}}) {
        box->mEggCaseIndex = c.egg;
        box->setGameOverBoxCaseState(built);
        EXPECT_TRUE(eggCase->isVisible());
        EXPECT_EQ(eggCase->getPosition(), mf::Vec2(c.x, 330));
        EXPECT_FALSE(bg->isVisible()) << "the victory box hides the button highlight on the egg row";
    }
    // The counterpart of the egg row refresh: going back to the buttons hides the marker and shows
    // the highlight, so the victory box never marks both.
    box->setGameOverBoxBtnState(built);
    EXPECT_FALSE(eggCase->isVisible());
    EXPECT_TRUE(bg->isVisible());

    // The defeat box keeps its highlight while the marker shows.
    box->mGameOverBoxType = kGameOverDefeat;
    // The node is still the one built for victory and only the field has changed, so the refresh
    // goes by the field and not by the box it is given.
    box->setGameOverBoxCaseState(built);
    EXPECT_TRUE(eggCase->isVisible());
    EXPECT_TRUE(bg->isVisible());

    // Opening removes the egg node, only hides its price and clears the flag of the same number;
    // the neighbours 0 and 2 must keep all three.
    box->openEgg(built, 1, 400);
    EXPECT_EQ(built->getChildByName("Egg-1"), nullptr);
    ASSERT_NE(built->getChildByName("EggPrice-1"), nullptr);
    EXPECT_FALSE(built->getChildByName("EggPrice-1")->isVisible());
    EXPECT_TRUE(built->getChildByName("EggPrice-0")->isVisible());
    EXPECT_NE(built->getChildByName("Egg-0"), nullptr);
    EXPECT_NE(built->getChildByName("Egg-2"), nullptr);
    EXPECT_TRUE(box->mEggState[0]);
    EXPECT_FALSE(box->mEggState[1]);
    EXPECT_TRUE(box->mEggState[2]);

    // An egg that is not there is not marked taken.
    box->openEgg(layer, 0, 300);
    // The eggs are children of the box, and the layer holds only the box, so no Egg-0 is found
    // there and the flag stays true.
    EXPECT_TRUE(box->mEggState[0]);
    // An egg number outside the row removes the child it names and touches no state.
    built->addChild(Node::create(), 0, "Egg-7");
    box->openEgg(built, 7, 0);
    EXPECT_EQ(built->getChildByName("Egg-7"), nullptr);
    // Flag 1 is left out of this check because the earlier openEgg has already cleared it.
    EXPECT_TRUE(box->mEggState[0]);
    EXPECT_TRUE(box->mEggState[2]);
}

TEST_F(MyBoxTest, RefreshesSkipMissingChildren) {
    auto empty = Node::create();
    // The cast is needed because the entries of a braced list in a range-for must all have one
    // type, and a bare nullptr has its own.
    for (Node* n : {empty.get(), static_cast<Node*>(nullptr)}) {
        box->setBtnState(n);
        box->setGameOverBoxBtnState(n);
        box->setGameOverBoxCaseState(n);
        box->setUseSkillBoxBtnState(n);
        box->openEgg(n, 0, 0);
        box->setTipAction(n, kTipDiamondNotEnough);
        box->setGameTipAction(n);
    }
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    for (bool egg : box->mEggState)
        EXPECT_TRUE(egg);
    // The result tells whether a text was added: false without a node, true for the restart text,
    // false for kind 2. Only the restart call adds a child, hence the final count of 1.
    EXPECT_FALSE(box->getBoxText(nullptr, kBoxExit, 0, 0));
    box->getGameOverBoxText(nullptr, 0);
    EXPECT_TRUE(box->getBoxText(empty, kBoxRestart, 0, 0));
    EXPECT_FALSE(box->getBoxText(empty, 2, 0, 0));
    EXPECT_EQ(empty->getChildrenCount(), 1u);
}

} // namespace
