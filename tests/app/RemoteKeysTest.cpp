// The shared key table: which engine key codes reach which click, and which are ignored; the screens'
// one key handler and its guard.
#include "app/RemoteKeys.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A screen that writes down the clicks it gets.
class ClickLog : public RemoteScreen {
  public:
    static mf::Ref<ClickLog> create() { return mf::createWithInit<ClickLog>(); }
    void clickUp() override { log += 'U'; }
    void clickDown() override { log += 'D'; }
    void clickLeft() override { log += 'L'; }
    void clickRight() override { log += 'R'; }
    void clickEnter() override { log += 'E'; }
    void clickBack() override { log += 'B'; }
    bool takesKeys() const override { return open; }
    std::string_view openBox() const override { return {}; }
    std::string log;
    bool open = true;
};
// A screen that acts on OK alone; the other clicks are the base's and do nothing.
class OkOnly : public RemoteScreen {
  public:
    static mf::Ref<OkOnly> create() { return mf::createWithInit<OkOnly>(); }
    void clickEnter() override { ++oks; }
    std::string_view openBox() const override { return {}; }
    int oks = 0;
};

class RemoteScreenTest : public GameEngineFixture {};

TEST_F(RemoteScreenTest, AReleaseCallsItsClickOnlyWhileTheScreenTakesKeys) {
    using K = mf::KeyCode;
    auto screen = ClickLog::create();
    for (K k : {K::UpArrow, K::DpadDown, K::LeftArrow, K::DpadRight, K::Enter, K::DpadCenter, K::Back,
                K::Return, K::Menu})
        screen->onKeyReleased(k, nullptr);
    EXPECT_EQ(screen->log, "UDLREEBB");      // Menu is no click
    screen->onKeyPressed(K::Enter, nullptr); // a press never acts
    screen->open = false;                    // a guard of the screen drops releases
    screen->onKeyReleased(K::Enter, nullptr);
    screen->onKeyReleased(K::Back, nullptr);
    EXPECT_EQ(screen->log, "UDLREEBB");
    screen->open = true;
    screen->onKeyReleased(K::Back, nullptr);
    EXPECT_EQ(screen->log, "UDLREEBBB");

    auto ok = OkOnly::create();
    for (K k : {K::UpArrow, K::DownArrow, K::LeftArrow, K::RightArrow, K::Back, K::Enter})
        ok->onKeyReleased(k, nullptr);
    EXPECT_EQ(ok->oks, 1);
}

TEST(RemoteKeys, EveryScreenSharesOneKeyTable) {
    struct Case {
        int code;
        Click click;
    } cases[] = {
        {6, Click::Back},    {10, Click::Back},   {26, Click::Left},  {159, Click::Left}, {27, Click::Right},
        {160, Click::Right}, {28, Click::Up},     {161, Click::Up},   {29, Click::Down},  {162, Click::Down},
        {163, Click::Enter}, {164, Click::Enter}, {18, Click::None},  {165, Click::None}, {76, Click::None},
        {85, Click::None},   {0, Click::None},    {158, Click::None}, {166, Click::None},
    };
    for (auto& c : cases)
        EXPECT_EQ(clickForKey(static_cast<mf::KeyCode>(c.code)), c.click) << c.code;
}

TEST(RemoteKeys, MarkerPulseJumpsBetweenOneAndTheHighScale) {
    auto marker = mf::Node::create();
    pulseMarker(marker.get(), 1.2f);
    EXPECT_FLOAT_EQ(marker->getScale(), 1.2f);
    pulseMarker(marker.get(), 1.2f);
    EXPECT_EQ(marker->getScale(), 1.0f);
    marker->setScale(0.5f); // anything but exactly 1.0 goes back to 1.0
    pulseMarker(marker.get(), 1.2f);
    EXPECT_EQ(marker->getScale(), 1.0f);
    pulseMarker(nullptr, 1.2f); // a missing marker is no fault
}

} // namespace
