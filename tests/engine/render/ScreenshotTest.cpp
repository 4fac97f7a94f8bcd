// A small scene rendered by the off-screen software renderer: each thing shows its colour where it
// stands and the background shows everywhere else.
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace mf;
using namespace mf::rendertest;

namespace {

const Color4B kBackground{40, 60, 80, 255};
const Color4B kSprite{230, 30, 30, 255};
const Color4B kBar{240, 220, 20, 255};
const Color4B kGlyph{30, 200, 60, 255};
const Color3B kText{250, 250, 250};

// Pixels of `img` inside a design-pixel box (y up) that match `c`, and the box's pixel count.
std::pair<int, int> matches(const Image& img, float x0, float y0, float x1, float y1, Color4B c) {
    int hit = 0, all = 0;
    for (int y = int(720 - y1); y < int(720 - y0); ++y)
        for (int x = int(x0); x < int(x1); ++x, ++all)
            hit += near(img.pixel(x, y), c, 40);
    return {hit, all};
}

class ScreenshotTest : public RenderTest {};

TEST_F(ScreenshotTest, SceneShowsEachThingAtItsPlace) {
    if (!installSystemFont()) GTEST_SKIP() << "the CJK system font is not installed";
    writePicture("bg.png", solid(16, 9, kBackground));
    writePicture("box.png", solid(40, 40, kSprite));
    writePicture("bar.png", solid(200, 20, kBar));
    writePicture("digits.png", solid(32, 32, kGlyph));
    writeText("digits.fnt", "info face=\"D\" size=32\n"
                            "common lineHeight=32 base=30 scaleW=32 scaleH=32 pages=1\n"
                            "page id=0 file=\"digits.png\"\n"
                            "chars count=1\n"
                            "char id=55 x=0 y=0 width=32 height=32 xoffset=0 yoffset=0 xadvance=36 page=0\n");

    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    auto bg = Sprite::create("bg.png");
    bg->setScale(80); // 16 x 9 stretched over the whole design area, drawn with linear filtering
    bg->setPosition(640, 360);
    scene->addChild(bg, -1);
    auto box = Sprite::create("box.png");
    box->setPosition(200, 500);
    scene->addChild(box);
    constexpr std::string_view kWords[] = {"钻石不足"};
    auto label = Label::createWithSystemFont(TextTable(kWords)[0], "Arial", 40);
    label->setTextColor(kText);
    label->setPosition(640, 600);
    scene->addChild(label);
    auto digits = Label::createWithBMFont("digits.fnt", "777", TextHAlignment::Center);
    digits->setPosition(640, 200);
    scene->addChild(digits);
    auto bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(1000, 400);
    scene->addChild(bar);
    runFrames(1);

    auto renderer = createOffscreenRenderer(1280, 720);
    ASSERT_TRUE(renderer);
    Image shot;
    ASSERT_TRUE(captureFrame(*renderer, 1280, 720, shot));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    struct Region {
        const char* what;
        float x0, y0, x1, y1;
        Color4B colour;
        float atLeast, atMost; // share of the region's pixels in that colour
    };
    const Region regions[] = {
        {"sprite", 182, 482, 218, 518, kSprite, 1, 1},
        {"sprite's surroundings", 140, 440, 175, 560, kBackground, 1, 1},
        {"bar, shown half", 902, 392, 998, 408, kBar, 1, 1},
        {"bar, hidden half", 1002, 392, 1098, 408, kBackground, 1, 1},
        // "777" is 108 wide around x 640: glyphs at 586, 622 and 658, 32 wide, 4 apart.
        {"first digit", 588, 186, 616, 214, kGlyph, 1, 1},
        {"third digit", 660, 186, 688, 214, kGlyph, 1, 1},
        {"gap between digits", 619, 186, 621, 214, kBackground, 1, 1},
        {"after the digits", 694, 186, 720, 214, kBackground, 1, 1},
        {"Chinese text", 560, 580, 720, 620, {kText.r, kText.g, kText.b, 255}, 0.1f, 0.9f},
        {"empty corner", 0, 0, 100, 100, kBackground, 1, 1},
    };
    for (const Region& r : regions) {
        auto [hit, all] = matches(shot, r.x0, r.y0, r.x1, r.y1, r.colour);
        float share = float(hit) / float(all);
        EXPECT_GE(share, r.atLeast) << r.what;
        EXPECT_LE(share, r.atMost) << r.what;
    }
    // A screenshot survives a round trip through a PNG file.
    std::string error;
    ASSERT_TRUE(writePng(shot, path("shot.png"), error)) << error;
    Image back;
    ASSERT_TRUE(decoder->decode(path("shot.png"), back, error)) << error;
    EXPECT_EQ(back.rgba, shot.rgba);
}

TEST_F(ScreenshotTest, BordersOutsideTheDesignAreaStayBlack) {
    writePicture("white.png", solid(4, 4, {255, 255, 255, 255}));
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // Far larger than the design area: it must not show in the letterbox.
    auto big = Sprite::create("white.png");
    big->setScale(1000);
    big->setPosition(640, 360);
    scene->addChild(big);
    runFrames(1);
    auto renderer = createOffscreenRenderer(1280, 800);
    Image shot;
    ASSERT_TRUE(captureFrame(*renderer, 1280, 800, shot));
    struct Row {
        int y;
        Color4B colour;
    };
    for (Row r : {Row{0, {0, 0, 0, 255}}, Row{39, {0, 0, 0, 255}}, Row{40, {255, 255, 255, 255}},
                  Row{759, {255, 255, 255, 255}}, Row{760, {0, 0, 0, 255}}, Row{799, {0, 0, 0, 255}}}) {
        for (int x : {0, 640, 1279})
            EXPECT_TRUE(near(shot.pixel(x, r.y), r.colour, 0)) << "row " << r.y << " x " << x;
    }
}

TEST_F(ScreenshotTest, OverscanKeepsABlackMarginOnEverySideAndTheLetterbox) {
    writePicture("white.png", solid(4, 4, {255, 255, 255, 255}));
    const Color4B black{0, 0, 0, 255}, white{255, 255, 255, 255};
    struct Case {
        int w, h;
        float percent;
        // The design area's edges in frame pixels: first and last column and row it covers whole; black
        // starts within two pixels past them (a fractional edge may light one pixel partly).
        int left, right, top, bottom;
    } cases[] = {
        {1280, 720, 5, 64, 1215, 36, 683}, // 16:9: 64 and 36 pixels of margin
        {1280, 720, 0, 0, 1279, 0, 719},   // no margin at all
        {1920, 1080, 10, 192, 1727, 108, 971},
        {1024, 768, 5, 52, 971, 126, 642}, // 4:3: the letterbox above and below, inside the margin
    };
    for (const Case& c : cases) {
        restart();
        auto view = View::create("Moatfall");
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        view->setOverscanPercent(c.percent);
        Director::getInstance().setView(view);
        auto scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        auto big = Sprite::create("white.png"); // reaches far past the design area
        big->setScale(1000);
        big->setPosition(640, 360);
        scene->addChild(big);
        runFrames(1);
        auto renderer = createOffscreenRenderer(c.w, c.h);
        Image shot;
        ASSERT_TRUE(captureFrame(*renderer, c.w, c.h, shot));
        auto expect = [&](int x, int y, Color4B colour) {
            EXPECT_TRUE(near(shot.pixel(x, y), colour, 0))
                << c.w << "x" << c.h << " at " << c.percent << "%: pixel " << x << "," << y;
        };
        const int midX = c.w / 2, midY = c.h / 2;
        // The design area's corners land just inside the margin.
        for (int x : {c.left, c.right})
            for (int y : {c.top, c.bottom})
                expect(x, y, white);
        if (c.left > 0) {
            expect(c.left - 3, midY, black);
            expect(c.right + 3, midY, black);
            expect(0, midY, black);
        }
        if (c.top > 0) {
            expect(midX, c.top - 3, black);
            expect(midX, c.bottom + 3, black);
            expect(midX, c.h - 1, black);
        }
    }
}

TEST_F(ScreenshotTest, FlippedAndRotatedPicturesFaceTheRightWay) {
    // Left half red, right half blue; the top rows of the left half green, to tell up from down.
    Image two = solid(40, 20, {0, 0, 255, 255});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = two.pixel(x, y);
            p[0] = y < 5 ? 0 : 255, p[1] = y < 5 ? 255 : 0, p[2] = 0;
        }
    writePicture("two.png", two);
    // The same picture stored turned clockwise in a 20 x 40 atlas box at (4, 2).
    Image atlas = solid(30, 50, {0, 0, 0, 0});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            std::copy_n(two.pixel(x, y), 4, atlas.pixel(4 + 19 - y, 2 + x));
    writePicture("atlas.png", atlas);

    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    auto plain = Sprite::create("two.png");
    plain->setPosition(100, 100);
    auto flipped = Sprite::create("two.png");
    flipped->setFlippedX(true);
    flipped->setPosition(200, 100);
    auto frame = makeRef<SpriteFrame>();
    frame->texture = TextureCache::getInstance().addImage("atlas.png");
    frame->rect = Rect(4, 2, 40, 20);
    frame->rotated = true;
    frame->originalSize = {40, 20};
    auto turned = Sprite::createWithSpriteFrame(frame.get());
    turned->setPosition(300, 100);
    for (auto& s : {plain, flipped, turned})
        scene->addChild(s);
    runFrames(1);
    auto renderer = createOffscreenRenderer(1280, 720);
    Image shot;
    ASSERT_TRUE(captureFrame(*renderer, 1280, 720, shot));

    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    struct Probe {
        const char* what;
        float x, y; // design pixels, relative to the sprite's centre
        Color4B plain, flipped;
    };
    for (const Probe& p :
         {Probe{"lower left", -10, -5, red, blue}, Probe{"lower right", 10, -5, blue, red},
          Probe{"upper left", -10, 8, green, blue}, Probe{"upper right", 10, 8, blue, green}}) {
        auto at = [&](float cx) { return shot.pixel(int(cx + p.x), int(720 - (100 + p.y))); };
        EXPECT_TRUE(near(at(100), p.plain, 20)) << "plain, " << p.what;
        EXPECT_TRUE(near(at(200), p.flipped, 20)) << "flipped, " << p.what;
        EXPECT_TRUE(near(at(300), p.plain, 20)) << "rotated frame, " << p.what;
    }
}

} // namespace
