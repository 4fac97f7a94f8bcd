// A tour of every screen and box in each language, drawn with the real font: in English no label holds
// a Chinese character and no picture shown holds Chinese words; in every language each label stays
// inside its box and clear of the words and labels beside it. With MOATFALL_TOUR_SHOTS=DIR set, each
// stop is also written as DIR/LANG-STOP.png for a person to look at.
#include "app/GameScene.h"
#include "app/SceneFlow.h"
#include "app/StartScene.h"
#include "battle/GameLayer.h"
#include "data/BoxTexts.h"
#include "data/GameTables.h"
#include "engine/io/Language.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/app/DrawnFixture.h"
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using mf::KeyCode;
using mf::test::Box;
using mf::test::DrawnFixture;
using mf::test::hasCjk;
using mf::test::worldBox;

// The design screen in the y-up pixels worldBox() gives, the same 1280 by 720 that drawFrame()
// renders.
const Box kScreen{0, 0, 1280, 720};

// Visibility is not inherited by the flag itself, so the walk goes up to the root: one hidden
// ancestor hides the node.
bool shown(const mf::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The words drawn into a sprite's picture, placed where the sprite shows them.
std::vector<std::pair<std::string, Box>> wordsShown(const mf::Sprite* s, const std::string& language) {
    std::vector<std::pair<std::string, Box>> out;
    const auto& record = mf::test::pictureWords();
    // A picture with no record for this language yields no words, so nothing is tested against it.
    // The lookup comes first because operator[] on a const json must not be given a missing key.
    if (!record.contains(language) || !record[language].contains(s->getPicture())) return out;
    const auto& picture = record[language][s->getPicture()];
    const Box at = worldBox(s);
    // Pixels on the screen per pixel of the picture, taken for each axis on its own, so a
    // stretched sprite still places its words right.
    const float kx = (at.x1 - at.x0) / picture["size"][0].get<float>(),
                ky = (at.y1 - at.y0) / picture["size"][1].get<float>();
    for (auto& w : picture["words"]) {
        const auto& ink = w["ink"];
        // Ink is left, top, right, bottom in picture pixels with y down, while a Box has y up, so
        // the bottom edge gives y0. A 200 by 100 picture shown at (0, 0)-(400, 200) has scale 2,
        // and ink 10, 20, 60, 40 lands at (20, 120)-(120, 160).
        out.push_back({w["text"],
                       {at.x0 + ink[0].get<float>() * kx, at.y1 - ink[3].get<float>() * ky,
                        at.x0 + ink[2].get<float>() * kx, at.y1 - ink[1].get<float>() * ky}});
    }
    return out;
}

class LanguageTour : public DrawnFixture {
  protected:
    mf::Scene* scene() const { return mf::Director::getInstance().getRunningScene(); }
    // Gives nullptr when there is no scene or no such child, so a test asserts on the result
    // before it goes on to a screen's boxes.
    mf::Node* layer(const char* name) const { return scene() ? scene()->getChildByName(name) : nullptr; }
    void startMenus(int passLevel = 1) {
        // The progress is set before the scene is created, so whatever the scene reads while it is
        // being built already finds it.
        GameData::getInstance()->setPassLevel(passLevel);
        GameData::getInstance()->setDiamondAmount(5000);
        mf::Director::getInstance().runWithScene(StartScene::createScene());
        step(3);
    }
    GameLayer* startBattle(int pass) {
        GameData::getInstance()->setNowSelectPass(pass);
        mf::Director::getInstance().runWithScene(GameScene::create());
        step(102 + 480); // the layer is built, the banner has crossed and the count-down has run
        return scene() ? scene()->getChildByName<GameLayer>("GameLayer") : nullptr;
    }

    // Draws the frame (which also sizes the labels), then checks every label and picture shown.
    void look(const std::string& stop) {
        SCOPED_TRACE(std::string(GetParam()) + " " + stop);
        // An ASSERT in a helper leaves only the helper: a failed stop is recorded, and the test
        // goes on to its next key.
        ASSERT_TRUE(scene());
        step(2); // pictures asked for in the last frame have arrived
        mf::Image shot;
        ASSERT_TRUE(drawFrame(shot));
        // The stop is part of the file name, so two stops of one test run need different names or
        // the later picture replaces the earlier. A failed write does not hold up the checks.
        if (const char* dir = std::getenv("MOATFALL_TOUR_SHOTS")) {
            std::string error;
            EXPECT_TRUE(mf::writePng(shot, std::string(dir) + "/" + GetParam() + "-" + stop + ".png", error))
                << error;
        }
        ++stops;
        check(scene());
    }

    void check(mf::Node* node) {
        // A hidden node ends the descent, so labels and sprites further down are reached only when
        // all their ancestors are visible.
        if (!node->isVisible()) return;
        const bool english = std::string(GetParam()) == "en";
        if (auto* label = dynamic_cast<mf::Label*>(node)) {
            ++labels;
            if (english) {
                EXPECT_FALSE(hasCjk(label->getString())) << label->getName() << ": " << label->getString();
            }
            // An empty label has no extent to measure and would fail the size test in checkFit().
            if (!label->getString().empty()) checkFit(label);
        }
        if (auto* sprite = dynamic_cast<mf::Sprite*>(node); sprite && english) {
            const std::string& picture = sprite->getPicture();
            const auto& record = mf::test::pictureWords();
            bool chineseWords = false;
            // A picture whose Chinese record holds Chinese words must come from the English
            // folder, unless the record marks it as shared between the languages. The words
            // recorded for English are then tested as well.
            if (record["zh"].contains(picture))
                for (auto& w : record["zh"][picture]["words"])
                    chineseWords = chineseWords || hasCjk(w["text"]);
            if (chineseWords && !record["en"][picture]["shared"].get<bool>()) {
                const std::string full = mf::FileUtils::getInstance().fullPathForFilename(picture);
                EXPECT_NE(full.find("/lang/en/"), std::string::npos) << picture << " is drawn from " << full;
            }
            for (auto& [text, box] : wordsShown(sprite, "en"))
                EXPECT_FALSE(hasCjk(text)) << picture << ": " << text;
        }
        for (auto& c : node->getChildren())
            check(c.get());
    }

    // A label stays inside its box (the picture under its box node, its speech bubble, or the screen) and,
    // unless it floats over everything as a tip does, clear of the words and labels beside it.
    void checkFit(mf::Label* label) {
        // The line box of the font reaches above and below the letters; what must stay clear is the ink.
        const Box line = worldBox(label);
        // Without a size the label would shrink to a point, which could lie inside its box without
        // the text having been measured.
        EXPECT_GT(line.x1 - line.x0, 0)
            << label->getName() << " \"" << label->getString() << "\" has no size";
        // A TrueType line loses 18% of its height at the top and at the bottom: a line from 100 to
        // 150 counts as ink from 109 to 141. A bitmap font keeps its whole box.
        const Box ink = label->isBitmapFont() ? line : line.inset(1, (line.y1 - line.y0) * 0.18f);
        mf::Node* parent = label->getParent();
        const std::string name = label->getName() + " \"" + label->getString() + "\"";
        // The fallback when no background is found: the screen with 8 pixels kept free at the left
        // and right.
        Box container = kScreen.inset(8, 0);
        const mf::Sprite* background = nullptr;
        if (label->getName().rfind("WordLabel-", 0) == 0) {
            // "WordLabel-" has 10 characters, so WordLabel-3 is paired with its sibling WordBg-3.
            // If there is no such sprite, the screen stays the limit.
            std::string bubble = "WordBg-" + label->getName().substr(10);
            if (auto* bg = parent->getChildByName<mf::Sprite>(bubble)) {
                background = bg;
                container = worldBox(bg).inset(8, 4);
            }
        } else if (parent && parent->getParent() && parent->getParent() != scene() &&
                   !parent->getChildren().empty()) {
            // Reached only when the parent is not itself a layer directly under the scene. The
            // first child is taken as the box's background if it is a sprite; otherwise the screen
            // stays the limit.
            if (auto* bg = dynamic_cast<mf::Sprite*>(parent->getChildren().front().get())) {
                background = bg;
                container = worldBox(bg).inset(14, 10);
            }
        }
        EXPECT_TRUE(ink.inside(container)) << name << " at " << ink << " leaves its box " << container;
        if (label->getName() == "TipLabel") return;
        // Only siblings are compared. Edges that merely touch do not count, as overlaps() is
        // strict.
        for (auto& c : parent->getChildren()) {
            mf::Node* other = c.get();
            if (other == label || !shown(other)) continue;
            if (auto* sprite = dynamic_cast<mf::Sprite*>(other)) {
                // Only the words in the picture count, not its whole area, since a label may well
                // stand on a picture.
                for (auto& [text, box] : wordsShown(sprite, GetParam()))
                    EXPECT_FALSE(ink.overlaps(box)) << name << " at " << ink << " covers \"" << text
                                                    << "\" of " << sprite->getPicture() << " at " << box;
            }
            if (auto* neighbour = dynamic_cast<mf::Label*>(other);
                neighbour && !neighbour->getString().empty()) {
                Box theirs = worldBox(neighbour);
                // Trimmed like the label's own ink, so lines set close together pass: 100 to 150
                // and 140 to 190 overlap as line boxes, but not as ink from 109 to 141 and 149 to
                // 181.
                if (!neighbour->isBitmapFont()) theirs = theirs.inset(1, (theirs.y1 - theirs.y0) * 0.18f);
                EXPECT_FALSE(ink.overlaps(theirs))
                    << name << " at " << ink << " covers \"" << neighbour->getString() << "\" at " << theirs;
            }
        }
        (void)background;
    }

    // Each test gets a new fixture object, so the counts start from zero for every test and
    // language.
    int stops = 0, labels = 0;
};

TEST_P(LanguageTour, MenusAndTheirBoxes) {
    MyBox* box = MyBox::getInstance();
    startMenus(20);
    look("opening");
    step(180); // the opening picture goes after 3 s
    look("main-menu");
    for (const char* item : {"help", "exit"}) {
        key(KeyCode::RightArrow);
        look(std::string("main-menu-") + item);
    }
    // The loop ended on the exit item, so one Left returns to help.
    key(KeyCode::LeftArrow);
    key(KeyCode::Enter);
    look("help");
    // The first Back closes the help, the second opens the exit box on the main menu.
    key(KeyCode::Back);
    key(KeyCode::Back);
    look("exit-box");
    // Removed directly instead of being answered, so the menu stays and the keys below carry on
    // from the help item.
    layer("MainLayer")->removeChildByName("ExitBox");
    key(KeyCode::LeftArrow);
    key(KeyCode::Enter);
    ASSERT_TRUE(layer("FactoryLayer"));
    look("factory");
    key(KeyCode::Enter);
    look("factory-upgrade-box");
    key(KeyCode::Back);
    for (int b = 0; b < game::kTankTypes; ++b) {
        // The boxes are asked for directly, without playing up to them. A tank goes in the third
        // argument, counted from 0, and a prop offer in the fourth, counted from 1; the other one
        // is -1.
        box->getBox(layer("FactoryLayer"), game::kBoxUnlock, b, -1);
        look("factory-unlock-box-" + std::to_string(b));
        layer("FactoryLayer")->removeChildByName("UnLockBox");
    }
    key(KeyCode::LeftArrow);
    key(KeyCode::Enter);
    ASSERT_TRUE(layer("PassLayer"));
    // It opens on the page of pass 20, the last one; six passes to a page.
    for (int page = 4; page >= 1; --page) {
        // Six steps left make one page: passes 20, 14, 8 and 2 stand on pages 4, 3, 2 and 1.
        look("pass-page-" + std::to_string(page));
        for (int i = 0; i < 6; ++i)
            key(KeyCode::LeftArrow);
    }
    key(KeyCode::Enter);
    ASSERT_TRUE(layer("RecommendLayer"));
    look("recommend");
    for (int c = 1; c <= game::kPropOffers; ++c) {
        box->getBox(layer("RecommendLayer"), game::kBoxBuy, -1, c);
        look("recommend-buy-box-" + std::to_string(c));
        layer("RecommendLayer")->removeChildByName("BuyBox");
    }
}

TEST_P(LanguageTour, EveryTip) {
    startMenus();
    key(KeyCode::Enter);
    mf::Node* factory = layer("FactoryLayer");
    ASSERT_TRUE(factory);
    MyBox* box = MyBox::getInstance();
    struct Tip {
        int kind, a, b, c;
    };
    // Each kind comes once without values, then the kinds that take a value are repeated over a
    // range of them.
    std::vector<Tip> tips;
    for (const auto& k : game::kTips)
        tips.push_back({k.kind, -1, -1, -1});
    for (int c = -1; c <= 3; ++c)
        tips.push_back({game::kTipSuccess, -1, -1, c});
    for (int a = 0; a < game::kTankTypes; ++a)
        tips.push_back({game::kTipBuildFirst, a, -1, -1});
    // Amounts of two to five digits, so the text is measured at growing widths.
    for (int b : {30, 300, 1000, 99999})
        tips.push_back({game::kTipGotDiamonds, -1, b, -1});
    for (const Tip& t : tips) {
        box->getTip(factory, t.kind, t.a, t.b, t.c);
        look("tip-" + std::to_string(t.kind) + "-" + std::to_string(t.a) + "-" + std::to_string(t.b) + "-" +
             std::to_string(t.c));
        // All the tip node names are tried, so whichever one this tip used is gone before the next
        // is shown.
        for (const auto& k : game::kTips)
            factory->removeChildByName(std::string(k.nodeName));
    }
}

TEST_P(LanguageTour, BattleAndItsBoxes) {
    MyBox* box = MyBox::getInstance();
    GameData::getInstance()->setDiamondAmount(5000);
    GameData::getInstance()->setNowSelectPass(1);
    mf::Director::getInstance().runWithScene(GameScene::create());
    step(10);
    look("loading");
    // Each look() also steps 2 frames: the banner is looked at from step 164 on, and the 420 steps
    // below end at 586, past the 582 that banner and count-down need.
    step(102 + 60 - 10);
    look("battle-banner");
    step(420);
    GameLayer* battle = scene()->getChildByName<GameLayer>("GameLayer");
    ASSERT_TRUE(battle);
    look("battle");
    key(KeyCode::Enter);
    look("build-panel-left");
    key(KeyCode::Back);
    key(KeyCode::RightArrow);
    key(KeyCode::Enter);
    look("build-panel-right");
    // One Back closes the build panel and the next asks about leaving the battle.
    key(KeyCode::Back);
    key(KeyCode::Back);
    look("battle-back-box");
    battle->removeChildByName("ExitBox");
    box->getBox(battle, game::kBoxRestart, -1, -1);
    look("restart-box");
    // The restart box is removed under the name ExitBox too, so the exit box has to be gone before
    // it is opened.
    battle->removeChildByName("ExitBox");
    box->getGameTip(battle);
    look("last-wave");
    box->getUseSkillBox(battle);
    look("teaching-box");
    battle->removeChildByName("UseSkillBox");
    box->getGameOverBox(battle, game::kGameOverVictory);
    look("victory");
    // The victory box goes first, so that the defeat box is measured alone.
    battle->removeChildByName("GameOverBox");
    box->getGameOverBox(battle, game::kGameOverDefeat);
    look("defeat-revive");
    // Guards against a tour that passes because it met no label at all.
    EXPECT_GT(labels, 0);
}

// What a second copy of the game shows instead of its menus.
TEST_P(LanguageTour, StoreInUseScreen) {
    SceneFlow::runStoreInUse();
    step(1);
    ASSERT_TRUE(layer("StoreInUseLayer"));
    look("store-in-use");
}

// Runs every test once per language, with the language as the suffix of its name, as in
// EveryTip/en.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTour, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
