// The shared node builders: what they add where, and that a missing parent or child is no crash.
#include "app/NodeBuilders.h"

#include "data/Texts.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the engine fixture; each test builds nodes under a loose parent that is never
// put in a scene, then reads the results back from the tree.
class NodeBuildersTest : public GameEngineFixture {};

TEST_F(NodeBuildersTest, EachBuilderAddsItsNodeWithNameZAndPosition) {
    // This reference holds the parent for the whole test, while the builders hand back plain
    // pointers to its children.
    mf::Ref<mf::Node> parent = mf::Node::create();
    mf::Sprite* sprite = nodes::addSprite(parent.get(), "box/boxbg.png", {10, 20}, "Bg", 3);
    mf::Label* text = nodes::addSystemLabel(parent.get(), game::words(game::Text::WordDiamond), "Arial", 30,
                                            mf::Color3B::red(), {30, 40}, "Text");
    mf::Label* number = nodes::addNumberLabel(parent.get(), "propnum.fnt", 7, {50, 60}, "Count", 1);
    // Stops the test here on a null result, since the checks below dereference all three pointers.
    ASSERT_TRUE(sprite && text && number);
    EXPECT_EQ(parent->getChildByName("Bg"), sprite);
    EXPECT_EQ(sprite->getPicture(), "box/boxbg.png");
    EXPECT_EQ(sprite->getLocalZOrder(), 3);
    EXPECT_EQ(sprite->getPosition(), mf::Vec2(10, 20));
    EXPECT_EQ(text->getString(), "钻石");
    EXPECT_EQ(text->getFontName(), "Arial");
    EXPECT_EQ(text->getTextColor(), mf::Color3B::red());
    EXPECT_EQ(text->getPosition(), mf::Vec2(30, 40));
    EXPECT_EQ(number->getString(), "7");
    EXPECT_EQ(number->getLocalZOrder(), 1);

    // The setters find their label by parent and name; reading through the earlier pointers shows
    // that the same nodes change, so 7 becomes 12 in place.
    nodes::setNumberText(parent.get(), "Count", 12);
    nodes::setLabelText(parent.get(), "Text", game::words(game::Text::WordCost));
    EXPECT_EQ(number->getString(), "12");
    EXPECT_EQ(text->getString(), "花费");
    // Takes a string where the number setter takes an integer, so a label built from a number can
    // also show a fraction.
    nodes::setBitmapText(parent.get(), "Count", "1/4");
    EXPECT_EQ(number->getString(), "1/4");
}

TEST_F(NodeBuildersTest, AMissingParentOrChildIsSkipped) {
    EXPECT_EQ(nodes::addSprite(nullptr, "box/boxbg.png", {0, 0}), nullptr);
    EXPECT_EQ(nodes::addSystemLabel(nullptr, mf::Words(), "Arial", 30, mf::Color3B::black(), {0, 0}),
              nullptr);
    EXPECT_EQ(nodes::addNumberLabel(nullptr, "propnum.fnt", 1, {0, 0}), nullptr);
    nodes::setNumberText(nullptr, "Count", 1);
    mf::Ref<mf::Node> parent = mf::Node::create();
    // The name lookup succeeds here but finds the wrong type, a different case from the absent
    // name "Nothing" below.
    nodes::addSprite(parent.get(), "box/boxbg.png", {0, 0}, "Count"); // a sprite, not a label
    nodes::setNumberText(parent.get(), "Count", 1);
    nodes::setLabelText(parent.get(), "Nothing", mf::Words::number(1));
    // Still just the sprite: a setter that finds no label does not create one.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

} // namespace
