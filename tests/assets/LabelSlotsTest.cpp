// Labels the game writes onto its pictures stand whole inside the slots the pictures give them (the pass
// cards' numbers inside their tabs, on every page), and the build panel's price keeps clear of its unit.
#include "app/GameScene.h"
#include "battle/GameLayer.h"
#include "engine/render/BMFont.h"
#include "tests/app/DrawnFixture.h"
#include "tests/assets/PictureWords.h"
#include "tests/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using mf::test::Box;
using mf::test::DrawnFixture;
using mf::test::worldBox;

mf::BMFontData font(const std::string& name) {
    std::ifstream in(std::string(MOATFALL_TEST_ASSETS) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto data = mf::parseBMFont(text.str(), error);
    EXPECT_TRUE(data) << name << ": " << error;
    return data ? *data : mf::BMFontData{};
}

// The glyphs' pictures of a one-line, left-aligned bitmap label, where it stands.
Box glyphBox(const mf::Label* label, const mf::BMFontData& f) {
    const Box line = worldBox(label);
    Box ink{1e9f, 1e9f, -1e9f, -1e9f};
    float pen = line.x0;
    for (char c : label->getString()) {
        const mf::BMGlyph& g = f.glyphs.at(static_cast<unsigned char>(c));
        ink.x0 = std::min(ink.x0, pen + g.xoffset);
        ink.x1 = std::max(ink.x1, pen + g.xoffset + g.width);
        ink.y1 = std::max(ink.y1, line.y1 - g.yoffset);
        ink.y0 = std::min(ink.y0, line.y1 - g.yoffset - g.height);
        pen += g.xadvance;
    }
    return ink;
}

// The slots of a sprite's picture, where the sprite shows them.
std::vector<Box> slotsShown(const mf::Sprite* s) {
    std::vector<Box> out;
    const auto& record = mf::test::pictureWords()["zh"];
    if (!record.contains(s->getPicture())) return out;
    const auto& picture = record[s->getPicture()];
    const Box at = worldBox(s);
    const float kx = (at.x1 - at.x0) / picture["size"][0].get<float>(),
                ky = (at.y1 - at.y0) / picture["size"][1].get<float>();
    for (auto& b : picture["slots"])
        out.push_back({at.x0 + b[0].get<float>() * kx, at.y1 - b[3].get<float>() * ky,
                       at.x0 + b[2].get<float>() * kx, at.y1 - b[1].get<float>() * ky});
    return out;
}

class LabelSlots : public MenuFixture {};

TEST_F(LabelSlots, PassNumbersStandInTheirCardsTabs) {
    const mf::BMFontData digits = font("passlayer/pass-number.fnt");
    // The screen opens on the page of the pass level: a level on each of the four pages.
    for (int level : {1, 7, 13, 19}) {
        SCOPED_TRACE("page of pass " + std::to_string(level));
        SetUp();
        GameData::getInstance()->setPassLevel(level);
        GameData::getInstance()->setEnterStartSceneState(1); // as after a battle: the pass selection first
        startGame();
        mf::Node* layer = screen("PassLayer");
        ASSERT_TRUE(layer);
        const int first = (level - 1) / 6 * 6 + 1;
        for (int i = 1; i <= 6 && first + i - 1 <= 20; ++i) {
            const int n = first + i - 1;
            auto* card = layer->getChildByName<mf::Sprite>(numbered("PassBg-", i));
            auto* number = layer->getChildByName<mf::Label>(numbered("PassNumberLabel-", n));
            ASSERT_TRUE(card && number) << n;
            const std::vector<Box> slots = slotsShown(card);
            ASSERT_EQ(slots.size(), 1u) << card->getPicture() << " gives its number no tab";
            const Box ink = glyphBox(number, digits);
            EXPECT_TRUE(ink.inside(slots[0]))
                << "pass " << n << " at " << ink << " runs out of its tab " << slots[0];
        }
    }
}

// The build panel in a battle, drawn with the real font so that its labels have their sizes.
class BuildPanelLabels : public DrawnFixture {
  protected:
    void draw() {
        step(2);
        mf::Image shot;
        ASSERT_TRUE(drawFrame(shot));
    }
};

TEST_P(BuildPanelLabels, PriceKeepsClearOfItsUnit) {
    const mf::BMFontData digits = font("gamelayer/tankbox/property-number.fnt");
    GameData::getInstance()->setNowSelectPass(2);
    mf::Director::getInstance().runWithScene(GameScene::create());
    step(102 + 480); // the layer is built, the banner has crossed and the count-down has run
    auto* battle = mf::Director::getInstance().getRunningScene()->getChildByName<GameLayer>("GameLayer");
    ASSERT_TRUE(battle);
    // The left-hand slot's panel offers types 0-2, the right-hand one 3-5; each case shows its price.
    for (bool right : {false, true}) {
        if (right) key(mf::KeyCode::RightArrow);
        key(mf::KeyCode::Enter);
        for (int k = 0; k < 3; ++k) {
            draw();
            mf::Node* panel = battle->getChildByName("CreateTankBox");
            ASSERT_TRUE(panel);
            auto* price = panel->getChildByName<mf::Label>("CreateTankBox-PriceLabel");
            auto* unit = panel->getChildByName<mf::Label>("CreateTankBox-UnitLabel");
            ASSERT_TRUE(price && unit);
            const Box digitsInk = glyphBox(price, digits), word = worldBox(unit);
            // A few pixels of air at 1080p between the digits' outline and the word's first letter.
            EXPECT_GE(word.x0 - digitsInk.x1, 4) << "\"" << price->getString() << "\" at " << digitsInk
                                                 << " touches \"" << unit->getString() << "\" at " << word;
            key(mf::KeyCode::RightArrow);
        }
        key(mf::KeyCode::Back);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, BuildPanelLabels, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
