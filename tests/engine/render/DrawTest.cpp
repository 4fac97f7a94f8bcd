// Drawing through the DrawContext: placement, viewport, batching, sprite frames, the bar and uploads.
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/DrawContext.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include <cstring>

using namespace mf;
using namespace mf::rendertest;

namespace {

// Two opposite corners, with x0 <= x1 and y0 <= y1. Mostly in frame pixels, where y0 is the upper
// edge; the bar's cases hold design pixels instead, where y0 is the lower edge.
struct Box {
    float x0, y0, x1, y1;
};

// The frame-pixel bounds of quad `q` of a batch.
Box quadBox(const Batch& b, size_t q = 0) {
    // Starts inside out, so the first corner replaces all four sides and the order of the vertices
    // does not matter.
    Box r{1e9f, 1e9f, -1e9f, -1e9f};
    // A quad takes four vertices in a row: quad 1 is vertices 4 to 7. The index is not checked, so
    // the batch must hold at least q * 4 + 4 vertices.
    for (size_t i = q * 4; i < q * 4 + 4; ++i) {
        r.x0 = std::min(r.x0, b.vertices[i].x), r.x1 = std::max(r.x1, b.vertices[i].x);
        r.y0 = std::min(r.y0, b.vertices[i].y), r.y1 = std::max(r.y1, b.vertices[i].y);
    }
    return r;
}

// Compares the sides one by one without stopping the test, so a misplaced quad reports each wrong
// side. The hundredth of a pixel allows for float rounding.
void expectBox(const Box& got, const Box& want) {
    EXPECT_NEAR(got.x0, want.x0, 0.01f);
    EXPECT_NEAR(got.y0, want.y0, 0.01f);
    EXPECT_NEAR(got.x1, want.x1, 0.01f);
    EXPECT_NEAR(got.y1, want.y1, 0.01f);
}

// Gives each test a running scene and a renderer that records the batches sent to it, so placement
// and batching are checked as numbers rather than pixels.
class DrawTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The two pictures differ in size, so a quad's box also tells which picture it shows.
        writePicture("a.png", solid(8, 4, {255, 0, 0, 255}));
        writePicture("b.png", solid(200, 20, {0, 0, 255, 255}));
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        runFrames(1);
    }
    // Returns the recorder's own list, not a copy: the next draw() changes what an earlier
    // reference shows, so read a frame's batches before drawing another.
    const std::vector<Batch>& draw(int w = 1280, int h = 720) {
        renderFrame(renderer, w, h);
        return renderer.batches;
    }
    RecordingRenderer renderer;
    Ref<Scene> scene;
};

TEST_F(DrawTest, SpritesAreCentredAndFollowTheirParents) {
    auto sprite = Sprite::create("a.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    sprite->setPosition(100, 200);
    scene->addChild(sprite);
    // Design y grows upwards, frame y downwards: y 200 is frame row 520.
    expectBox(quadBox(draw().at(0)), {96, 518, 104, 522});

    auto parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(2);
    sprite->removeFromParent();
    parent->addChild(sprite);
    scene->addChild(parent);
    sprite->setPosition(50, 50);
    // The parent's scale applies to the child's position and size alike: the centre is 10 + 2 * 50
    // = 110 on both axes and the 8 x 4 picture becomes 16 x 8. In frame rows the centre is 720 -
    // 110 = 610, hence 606 to 614.
    expectBox(quadBox(draw().at(0)), {102, 606, 118, 614});

    sprite->setColor({10, 20, 30});
    sprite->setOpacity(128);
    // The node's colour and opacity travel in the vertices, opacity as alpha, so differently
    // tinted sprites need no texture of their own.
    const Vertex& v = draw().at(0).vertices[0];
    EXPECT_EQ(v.color, (Color4B{10, 20, 30, 128}));

    // Hiding the parent alone must take the child out of the frame too.
    parent->setVisible(false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(DrawTest, DesignAreaIsLetterboxedIntoTheFrame) {
    auto sprite = Sprite::create("a.png");
    // With the anchor in its corner the sprite fills the bottom-left of the design area, so its
    // box shows where that area starts in the frame.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    scene->addChild(sprite);
    struct Case {
        int w, h;
        Box box;
    };
    // The 1280 x 720 design is scaled by the smaller of the two ratios and centred. At 1280 x 800
    // the scale is 1 and 80 spare rows split into 40 above and below, so the bottom lies at 760.
    // At 1920 x 720 the 640 spare columns put the left edge at 320.
    for (const Case& c : {Case{1280, 720, {0, 716, 8, 720}}, Case{1280, 800, {0, 756, 8, 760}},
                          Case{640, 360, {0, 358, 4, 360}}, Case{1920, 720, {320, 716, 328, 720}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        expectBox(quadBox(draw(c.w, c.h).at(0)), c.box);
    }
}

TEST_F(DrawTest, ConsecutiveQuadsOfOneTextureGoInOneBatch) {
    // z order decides the drawing order; equal z keeps insertion order.
    const char* files[] = {"a.png", "a.png", "b.png", "a.png", "a.png"};
    // The wide b spans x 20 to 220 and so lies under both later a sprites. They cannot join the
    // first batch without disappearing beneath it, which makes three batches.
    const int z[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        auto s = Sprite::create(files[i]);
        s->setPosition(100 + 10 * i, 100);
        scene->addChild(s, z[i]);
    }
    auto& batches = draw();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].vertices.size(), 8u);
    EXPECT_EQ(batches[1].vertices.size(), 4u);
    EXPECT_EQ(batches[2].vertices.size(), 8u);
    EXPECT_EQ(batches[0].texture, batches[2].texture);
    EXPECT_NE(batches[0].texture, batches[1].texture);
    // Each quad is two triangles sharing the diagonal from its first to its third corner; the
    // second quad repeats the pattern with 4 added.
    EXPECT_EQ(batches[0].indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // A later frame with a larger batch numbers all of its corners, and keeps nothing of the last one.
    scene->getChildren()[2]->setVisible(false);
    // With b hidden nothing parts the four a sprites. This is the same list as above, now holding
    // the new frame.
    auto& joined = draw();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].vertices.size(), 16u);
    EXPECT_EQ(joined[0].indices, (std::vector<int>{0, 1, 2,  0, 2,  3,  4,  5,  6,  4,  6,  7,
                                                   8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    // Quad 3 is the fifth sprite, since the hidden b takes no place: x is 100 + 10 * 4 = 140, with
    // 4 pixels on either side.
    expectBox(quadBox(joined[0], 3), {136, 618, 144, 622});
    // Sprites out of the frame cost nothing.
    for (auto& c : scene->getChildren())
        c->setPositionX(-500);
    EXPECT_TRUE(draw().empty());
}
TEST_F(DrawTest, AQuadJoinsAnEarlierBatchOfItsTextureOnlyPastQuadsItDoesNotTouch) {
    // Drawn in order a, b, a; b is 200 x 20 around its position, a 8 x 4.
    struct Case {
        const char* name;
        float a1x, bx, a2x;
        std::vector<const char*> batches; // the textures sent, in order
    };
    // With b at 300 covering 200 to 400, a second a at 300 must stay after b, so the first a moves
    // behind b to meet it: b, a. A second a at 100 is clear of b and joins the first: a, b. At 196
    // it ends exactly at 200, and a shared edge counts as touching.
    const std::vector<Case> cases = {
        {"b far from both", 100, 600, 110, {"a", "b"}},
        {"b over the second a", 100, 300, 300, {"b", "a"}},
        {"b over the first a only", 300, 300, 100, {"a", "b"}},
        {"the second a touching b's edge", 100, 300, 196, {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        std::vector<Ref<Sprite>> sprites;
        for (auto [file, x] : {std::pair{"a.png", c.a1x}, {"b.png", c.bx}, {"a.png", c.a2x}}) {
            sprites.push_back(Sprite::create(file));
            sprites.back()->setPosition(x, 100);
            scene->addChild(sprites.back());
        }
        const TextureId a = sprites[0]->getTexture()->id(renderer),
                        b = sprites[1]->getTexture()->id(renderer);
        auto& batches = draw();
        ASSERT_EQ(batches.size(), c.batches.size());
        for (size_t i = 0; i < batches.size(); ++i)
            EXPECT_EQ(batches[i].texture, std::string(c.batches[i]) == "a" ? a : b) << i;
        // Merged quads keep their order within the batch.
        if (c.batches.size() == 2) {
            const Batch& joined = batches[batches[0].texture == a ? 0 : 1];
            ASSERT_EQ(joined.vertices.size(), 8u);
            // Whichever way the two were joined, the sprite drawn first stays quad 0. Half the
            // 8-pixel width is taken off its centre to get the left edge.
            EXPECT_NEAR(quadBox(joined, 0).x0, c.a1x - 4, 0.01f);
            EXPECT_NEAR(quadBox(joined, 1).x0, c.a2x - 4, 0.01f);
        }
    }
}

// A solid rectangle from its node's origin, as DrawContext::fillRect draws it.
class FillNode : public Node {
  public:
    Size size;
    Color4B color;
    // The rectangle grows from the node's origin through the world transform, so position and
    // scale apply, but position names a corner and not the centre as for the sprites here.
    void draw(DrawContext& ctx, const Transform& world) override {
        ctx.fillRect(world, size.width, size.height, color);
    }
};

// A picture whose every pixel differs from its neighbours and lets what is under it show through, so
// that quads blended in another order, or a picture shifted by a pixel, change the frame.
Image seeThrough(int w, int h, uint8_t seed) {
    Image img = solid(w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The sums wrap at 256, which still keeps neighbours apart: red moves by 37 per column
            // and 11 per row. Alpha stays between 150 and 239, never clear and never opaque. For
            // seed 1, pixel (2, 3) has red 1 + 74 + 33 = 108 and alpha 155.
            p[0] = uint8_t(seed + x * 37 + y * 11), p[1] = uint8_t(seed * 3 + x * 5 + y * 29);
            p[2] = uint8_t(seed * 7 + (x ^ y) * 13), p[3] = uint8_t(150 + (x + y) % 90);
        }
    return img;
}

TEST_F(DrawTest, DrawnByTextureAFrameShowsThePixelsOfItsDrawingOrder) {
    writePicture("pa.png", seeThrough(40, 40, 1));
    writePicture("pb.png", seeThrough(40, 40, 90));
    writePicture("pc.png", seeThrough(64, 64, 170)); // holds "turned": 30 x 12 stored turned, 12 x 30
    auto turned = makeRef<SpriteFrame>();
    turned->texture = TextureCache::getInstance().addImage("pc.png");
    // The size is that of the upright picture; in the texture it takes 12 columns from x 4 and 30
    // rows from y 6. It shares its texture with picture c.
    turned->rect = Rect(4, 6, 30, 12);
    turned->rotated = true;
    turned->originalSize = {30, 12};
    // What is drawn, in order: a picture (a, b, c), the turned frame of c (t), the same flipped (u), a
    // fill (f, 30 x 30 from its corner); x, y its centre (a fill's corner), s its scale.
    struct Draw {
        char what;
        float x, y, s = 1;
    };
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        const char* batches; // the textures sent, in order ('f' the fills); "" when not counted
    };
    // The last two cases differ by one overlap. With c at 400 the first a, spanning 80 to 120, is
    // free to move past c and b to join the second: "cba". With c at 110, spanning 78 to 142, it
    // must stay under c, and the second a, which covers part of b, needs a batch of its own:
    // "acba".
    const std::vector<Case> cases = {
        {"disjoint: a, b, a", {{'a', 100, 100}, {'b', 300, 100}, {'a', 500, 100}}, "ab"},
        {"b over both a", {{'a', 100, 100}, {'b', 120, 100}, {'a', 140, 100}}, "aba"},
        {"b over the second a", {{'a', 100, 100}, {'b', 300, 100}, {'a', 320, 100}}, "ba"},
        {"b over the first a", {{'a', 300, 100}, {'b', 320, 100}, {'a', 100, 100}}, "ab"},
        // 40-pixel pictures 39 apart share a column of pixels; those 40.4 apart only touch.
        {"sharing a column", {{'a', 100, 300}, {'b', 139, 300}, {'a', 178, 300}}, "aba"},
        {"a fraction apart", {{'a', 100.3f, 300}, {'b', 140.7f, 300.2f}, {'a', 181.1f, 300}}, ""},
        {"scaled into b", {{'a', 100, 500}, {'b', 200, 500}, {'a', 160.5f, 500, 2.5f}}, "ba"},
        {"a fill between", {{'a', 100, 100}, {'f', 110, 90}, {'a', 150, 110}}, "afa"},
        {"a fill aside", {{'a', 100, 100}, {'f', 600, 90}, {'a', 150, 400}, {'f', 600, 300}}, "af"},
        {"turned and flipped", {{'t', 100, 100}, {'b', 130, 100}, {'u', 160, 100}, {'t', 400, 100}}, "tbt"},
        {"three textures in turn",
         {{'a', 100, 100},
          {'b', 200, 100},
          {'c', 300, 100},
          {'a', 400, 100},
          {'b', 500, 100},
          {'c', 600, 100},
          {'b', 200, 140},
          {'a', 300, 130}},
         "bca"},
        {"a batch taken past what it does not touch",
         {{'a', 100, 100}, {'c', 400, 100}, {'b', 300, 100}, {'a', 330, 100}},
         "cba"},
        {"a batch held back by what covers it",
         {{'a', 100, 100}, {'c', 110, 100}, {'b', 300, 100}, {'a', 330, 100}},
         "acba"},
    };
    // Blending can be judged from pixels alone, so this renderer draws real frames, while the
    // recorder tells which batches were sent.
    auto frameRenderer = createOffscreenRenderer(1280, 720);
    ASSERT_TRUE(frameRenderer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        std::vector<std::pair<char, Ref<Sprite>>> sprites;
        for (const Draw& d : c.draws) {
            Ref<Node> node;
            if (d.what == 'f') {
                auto fill = makeRef<FillNode>();
                fill->size = {30, 30};
                fill->color = {250, 200, 40, 160};
                node = fill;
            } else {
                Ref<Sprite> s = d.what == 't' || d.what == 'u'
                                    ? Sprite::createWithSpriteFrame(turned.get())
                                    : Sprite::create(std::string("p") + d.what + ".png");
                ASSERT_TRUE(s);
                s->setFlippedX(d.what == 'u');
                // A flipped frame uses the same texture as an unflipped one, so both go by 't'.
                // One texture gets one letter in the names below, so a case should not mix 'c'
                // with 't' or 'u'.
                sprites.emplace_back(d.what == 'u' ? 't' : d.what, s);
                node = s;
            }
            node->setPosition(d.x, d.y);
            node->setScale(d.s);
            scene->addChild(node);
        }
        Image inOrder, byTexture;
        // The same scene is captured twice by one renderer, first in plain drawing order as the
        // reference, then grouped by texture. The flag outlasts a frame, so it has to be set
        // before each capture.
        frameRenderer->frameStorage().byTexture = false;
        ASSERT_TRUE(captureFrame(*frameRenderer, 1280, 720, inOrder));
        frameRenderer->frameStorage().byTexture = true;
        ASSERT_TRUE(captureFrame(*frameRenderer, 1280, 720, byTexture));
        // Must stop here on a mismatch, as the loop reads both images at the same index.
        ASSERT_EQ(inOrder.rgba.size(), byTexture.rgba.size());
        size_t differ = 0;
        // Counts whole pixels: four bytes are compared at once, and one that differs in several
        // channels adds 1.
        for (size_t i = 0; i < inOrder.rgba.size(); i += 4)
            differ += std::memcmp(&inOrder.rgba[i], &byTexture.rgba[i], 4) != 0;
        EXPECT_EQ(differ, 0u) << "pixels differ";

        // Cases without an expected order have still had their pixels compared.
        if (!*c.batches) continue;
        auto& batches = draw();
        // Fills arrive under texture id 0. A batch of an unlisted texture becomes '?', so it shows
        // up in the compared string instead of being skipped.
        std::map<TextureId, char> names{{0, 'f'}};
        for (auto& [what, sprite] : sprites)
            names[sprite->getTexture()->id(renderer)] = what;
        std::string sent;
        for (const Batch& b : batches)
            sent += names.count(b.texture) ? names[b.texture] : '?';
        EXPECT_EQ(sent, c.batches);
    }
}

TEST_F(DrawTest, TexturesUploadOnceAndAgainForANewRenderer) {
    auto sprite = Sprite::create("a.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    for (int i = 0; i < 3; ++i)
        draw();
    EXPECT_EQ(renderer.uploads, 1);
    EXPECT_TRUE(sprite->getTexture()->image().empty()) << "pixels are dropped once uploaded";
    // A later renderer (the headless screenshot one, say) gets the picture from the file again.
    RecordingRenderer second;
    renderFrame(second, 1280, 720);
    EXPECT_EQ(second.uploads, 1);
    ASSERT_EQ(second.batches.size(), 1u);
    // This is the one texture the second renderer received, and its size is the real picture's,
    // not the 64 x 64 of the placeholder.
    EXPECT_EQ(second.sizes.begin()->second, (std::pair<int, int>{8, 4}));
}

TEST_F(DrawTest, SetTextureReplacesThePictureAndSize) {
    auto sprite = Sprite::create("a.png");
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getPicture(), "b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(200, 20));
    nlohmann::json j = sprite->dump();
    EXPECT_EQ(j["picture"], "b.png");
    EXPECT_EQ(j["class"], "Sprite");
}

TEST_F(DrawTest, SpriteFramesMapRotatedAndTrimmedPictures) {
    Ref<Texture2D> atlas = TextureCache::getInstance().addImage("b.png"); // 200 x 20
    auto frame = makeRef<SpriteFrame>();
    frame->texture = atlas;
    frame->name = "turned.png";
    frame->rect = Rect(10, 2, 12, 6); // stored as 6 wide, 12 high
    frame->rotated = true;
    // The offset moves the trimmed picture from the centre of its original box. The margins are
    // (16 - 12) / 2 = 2 and (10 - 6) / 2 = 2, so its corner lands at (3, 1), and frame rows run
    // from 720 - 1 - 6 = 713 to 719.
    frame->offset = {1, -1};
    frame->originalSize = {16, 10};
    auto sprite = Sprite::createWithSpriteFrame(frame.get());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 10));
    EXPECT_EQ(sprite->getPicture(), "turned.png");
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    scene->addChild(sprite);
    const Batch& b = draw().at(0);
    // Trimmed: the 12 x 6 picture sits at (2 + 1, 2 - 1) inside its 16 x 10 box.
    expectBox(quadBox(b), {3, 713, 15, 719});
    // Vertex order is bottom-left, bottom-right, top-right, top-left; the picture's top edge runs
    // down the right side of its atlas box.
    struct Corner {
        int vertex;
        float u, v;
    };
    // Texture coordinates are fractions, so they are multiplied by the atlas size to compare
    // pixels. The stored box spans 10 to 16 across and 2 to 14 down; the top corners, 3 and 2,
    // both lie at 16.
    for (Corner c : {Corner{0, 10, 2}, Corner{1, 10, 14}, Corner{2, 16, 14}, Corner{3, 16, 2}}) {
        SCOPED_TRACE(c.vertex);
        EXPECT_NEAR(b.vertices[c.vertex].u * 200, c.u, 0.01f);
        EXPECT_NEAR(b.vertices[c.vertex].v * 20, c.v, 0.01f);
    }
}

TEST_F(DrawTest, MissingSpriteFrameShowsThePlaceholderAndLogsOnce) {
    // Made before the sprites so that it is there when the first failed lookup logs.
    LogLines log;
    auto a = Sprite::createWithSpriteFrameName("nowhere-frame.png");
    auto b = Sprite::createWithSpriteFrameName("nowhere-frame.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Size(64, 64));
    EXPECT_EQ(a->getPicture(), "nowhere-frame.png");
    EXPECT_EQ(log.count("nowhere-frame.png"), 1);
}

TEST_F(DrawTest, BarShowsThePartGivenByMidpointRateAndPercentage) {
    struct Case {
        // The rate says how much an axis shrinks with the percentage, and 0 leaves it full; the
        // midpoint says which point stays put. At midpoint 1 and 25 per cent, 50 of 200 pixels
        // show, against the right end: 650 to 700, texture columns 0.75 to 1.
        Vec2 midpoint, rate;
        float percent;
        Box box;      // in design pixels, y up
        float u0, u1; // texture columns shown, as fractions
    };
    // The bar's picture is 200 x 20, centred at (600, 400).
    const Case cases[] = {
        {{0, 0}, {1, 0}, 50, {500, 390, 600, 410}, 0, 0.5f},
        {{0, 0}, {1, 0}, 100, {500, 390, 700, 410}, 0, 1},
        {{0, 0}, {1, 0}, 10, {500, 390, 520, 410}, 0, 0.1f},
        {{1, 0}, {1, 0}, 25, {650, 390, 700, 410}, 0.75f, 1},
        {{0.5f, 0.5f}, {1, 0}, 50, {550, 390, 650, 410}, 0.25f, 0.75f},
        {{0, 0}, {0, 1}, 50, {500, 390, 700, 400}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.midpoint.x) + "," + std::to_string(c.rate.x) + " " +
                     std::to_string(c.percent));
        scene->removeAllChildren();
        auto bar = ProgressTimer::create(Sprite::create("b.png"));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        bar->setPosition(600, 400);
        scene->addChild(bar);
        const Batch& b = draw().at(0);
        // Turning y over swaps the edges: design 390 to 410 becomes frame rows 310 to 330.
        expectBox(quadBox(b), {c.box.x0, 720 - c.box.y1, c.box.x1, 720 - c.box.y0});
        EXPECT_NEAR(std::min(b.vertices[0].u, b.vertices[1].u), c.u0, 1e-4f);
        EXPECT_NEAR(std::max(b.vertices[0].u, b.vertices[1].u), c.u1, 1e-4f);
    }
}

TEST_F(DrawTest, BarPercentageStaysWithinNoneAndAll) {
    auto bar = ProgressTimer::create(Sprite::create("b.png"));
    bar->setPosition(600, 400);
    scene->addChild(bar);
    struct Case {
        float set, got;
        size_t batches;
    };
    // Values outside 0 to 100 are clamped when set, and an empty bar sends no batch at all. The
    // numbers are exact in a float, so plain equality holds.
    for (Case c : {Case{0, 0, 0}, Case{-5, 0, 0}, Case{150, 100, 1}, Case{42.5f, 42.5f, 1}}) {
        bar->setPercentage(c.set);
        EXPECT_EQ(bar->getPercentage(), c.got);
        EXPECT_EQ(bar->dump()["percent"], c.got);
        EXPECT_EQ(draw().size(), c.batches);
    }
    // The bar still stands at 42.5 per cent here: its size is the whole picture's, not the part
    // shown.
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    // Without a sprite there is no bar: the result is null, which callers have to check.
    EXPECT_FALSE(ProgressTimer::create(nullptr));
}

} // namespace
