// The shared key table: which engine key codes reach which click, and which are ignored.
#include "app/RemoteKeys.h"

#include <gtest/gtest.h>

namespace {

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
