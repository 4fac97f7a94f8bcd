// Start-up: the launch steps, the show-all letterbox and the content scale factor for any screen.
#include "app/GameApplication.h"
#include "app/StartScene.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"

#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, ContentScaleFactorIsOneForEveryScreen) {
    struct Case {
        float w, h;
    } screens[] = {{1920, 1080}, {1280, 720}, {1024, 768}, {3840, 2160}, {800, 480}};
    for (auto& s : screens)
        EXPECT_EQ(contentScaleFactorFor(s.w, s.h), 1.0f) << s.w << "x" << s.h;
}

TEST(StartUp, ShowAllScalesUniformlyWithBordersOnTwoSidesInsideTheOverscanMargin) {
    struct Case {
        float w, h, overscan, scale, x, y;
    } cases[] = {
        {1920, 1080, 0, 1.5f, 0, 0},          // same aspect: no border
        {1024, 768, 0, 0.8f, 0, 96},          // 4:3: borders above and below
        {2560, 1080, 0, 1.5f, 320, 0},        // wider: borders left and right
        {1280, 720, 5, 0.9f, 64, 36},         // overscan: 5% of the frame on every side
        {1024, 768, 5, 0.72f, 51.2f, 124.8f}, // the letterbox and the margin together
        {1920, 1080, 10, 1.2f, 192, 108},
    };
    for (auto& c : cases) {
        auto view = mf::View::create("Moatfall");
        view->setDesignResolutionSize(1280, 720, mf::ResolutionPolicy::ShowAll);
        view->setOverscanPercent(c.overscan);
        view->setFrameSize(c.w, c.h);
        auto vp = view->viewport();
        EXPECT_NEAR(vp.scale, c.scale, 1e-4) << c.w << " " << c.overscan;
        EXPECT_NEAR(vp.x, c.x, 1e-3) << c.w << " " << c.overscan;
        EXPECT_NEAR(vp.y, c.y, 1e-3) << c.w << " " << c.overscan;
        EXPECT_NEAR(vp.width, 1280 * c.scale, 1e-3);
    }
}

using StartUpLaunch = GameEngineFixture;

TEST_F(StartUpLaunch, MakesTheViewSearchPathRateResolutionAndFirstScene) {
    mf::FileUtils::getInstance().setAssetsRoot(MOATFALL_TEST_ASSETS);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto& director = mf::Director::getInstance();
    ASSERT_TRUE(director.getView());
    EXPECT_EQ(director.getView()->getName(), "Moatfall");
    EXPECT_EQ(director.getView()->getDesignResolutionSize(), mf::Size(1280, 720));
    EXPECT_EQ(director.getView()->getResolutionPolicy(), mf::ResolutionPolicy::ShowAll);
    EXPECT_NEAR(director.getAnimationInterval(), 1.0 / 60, 1e-7);
    EXPECT_EQ(director.getContentScaleFactor(), 1.0f);
    auto& paths = mf::FileUtils::getInstance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), "csb/"); // appended after the existing entries
    EXPECT_TRUE(dynamic_cast<StartScene*>(director.getRunningScene()));
    // Background stops the frame loop; foreground starts it again.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
}

} // namespace
