// Labels: system-font text rasterised only when it changes, words only from text tables, font-name
// resolution, bitmap-font layout.
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Label.h"

#include <nlohmann/json.hpp>

using namespace mf;
using namespace mf::rendertest;

namespace {

// Stands in for the TrueType renderer: 10 pixels per byte by the size, and a record of every call.
class CountingRasterizer : public TextRasterizer {
  public:
    // Width counts UTF-8 bytes, so a test can work out a label's size by hand: "1000" at size 20
    // becomes a 40 x 20 picture. It never fails, so a test that expects no text drawn has to stop
    // the label before this call.
    bool render(const std::string& fontFile, int pixelSize, Color3B color, const std::string& utf8,
                Image& out, std::string&) override {
        calls.push_back({fontFile, pixelSize, color, utf8});
        // Fully opaque in the text colour, which lets a test tell letter pixels from outline
        // pixels exactly.
        out = solid(10 * static_cast<int>(utf8.size()), pixelSize, {color.r, color.g, color.b, 255});
        return true;
    }
    struct Call {
        std::string font;
        int size;
        Color3B color;
        std::string text;
    };
    std::vector<Call> calls;
};

// Two glyphs of a 64 x 32 page: "1" 8 x 16 advancing 10, "2" 8 x 16 advancing 12, line height 20.
const char* kFont = R"(info face="Digits" size=16 bold=0 italic=0
common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0
page id=0 file="digits.png"
chars count=2
char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15
char id=50 x=8 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15
)";

// The test's own text table.
constexpr std::string_view kTexts[] = {"钻石不足!", "a", "b", " diamonds"};
// Keys are positions in the array, 0 to 3, so key 4 is the first one without a text.
const TextTable kTable(kTexts);

class LabelTest : public RenderTest {
  protected:
    // The base SetUp has to run first: it installs the real text service, which the next line
    // replaces with the counting one. Calling restart() in a test would install the real one
    // again.
    void SetUp() override {
        RenderTest::SetUp();
        RenderServices::get().text = &counting;
        // The contents don't matter but the file must exist: with it removed, labels never reach
        // the rasterizer.
        writeText("fonts/system.ttc", "not read by the counting rasterizer");
        writeText("fonts/digits.fnt", kFont);
        writePicture("fonts/digits.png", solid(64, 32, {255, 255, 255, 255}));
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        runFrames(1);
    }
    // Returns a reference to the renderer's own list, which beginFrame clears, so the result
    // describes one frame and changes with the next draw().
    const std::vector<Batch>& draw() {
        renderFrame(renderer, 1280, 720);
        return renderer.batches;
    }
    // RenderServices holds a plain pointer to this member. TearDown resets the engine before the
    // fixture's members are destroyed, so the pointer is not used after that.
    CountingRasterizer counting;
    RecordingRenderer renderer;
    Ref<Scene> scene;
};

TEST_F(LabelTest, SystemTextIsRasterisedOncePerChange) {
    auto label = Label::createWithSystemFont(Words::number(30), "Arial", 20);
    label->setTextColor(Color3B::black());
    label->setPosition(270, 15);
    scene->addChild(label);
    // Creation and the setters above only record state, so setting the colour after creating the
    // label costs no extra rasterising.
    EXPECT_TRUE(counting.calls.empty()) << "measured lazily, at the first draw";
    draw();
    draw();
    ASSERT_EQ(counting.calls.size(), 1u);
    EXPECT_EQ(counting.calls[0].size, 20);
    EXPECT_EQ(counting.calls[0].color, Color3B::black());
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    label->setWords(Words::number(30));
    draw();
    EXPECT_EQ(counting.calls.size(), 1u) << "same text, same picture";
    label->setWords(Words::number(1000));
    draw();
    draw();
    ASSERT_EQ(counting.calls.size(), 2u);
    EXPECT_EQ(counting.calls[1].text, "1000");
    // The colour is part of the rasterised picture, not a tint applied while drawing, so changing
    // it needs a new call even though the text is the same.
    label->setTextColor(Color3B::red());
    draw();
    ASSERT_EQ(counting.calls.size(), 3u);
    EXPECT_EQ(counting.calls[2].color, Color3B::red());
    // The first draw after a change is already centred on the new size: 40 x 20 around (270, 15).
    const Batch& b = renderer.batches.at(0);
    // Vertex 0 is the lower left corner and vertex 1 the lower right: 270 - 20 = 250 and 270 + 20
    // = 290.
    EXPECT_FLOAT_EQ(b.vertices[0].x, 250);
    EXPECT_FLOAT_EQ(b.vertices[1].x, 290);
    // Vertices are in y-down coordinates: the label's bottom edge is at 15 - 10 = 5 from the
    // bottom, which is 720 - 5 = 715 from the top.
    EXPECT_FLOAT_EQ(b.vertices[0].y, 715);
}

// Keeps the last picture uploaded, to look at a label's pixels.
class KeepingRenderer : public RecordingRenderer {
  public:
    // The copy is needed because the base class records only a picture's width and height. With a
    // single label in the scene, the last upload is that label's picture.
    TextureId createTexture(const Image& image) override {
        last = image;
        return RecordingRenderer::createTexture(image);
    }
    Image last;
};

TEST_F(LabelTest, OutlineRingsTheLettersAndGrowsTheLabel) {
    KeepingRenderer keeping;
    auto label =
        Label::createWithSystemFont(kTable[1] + kTable[2], "Arial", 10); // a 20 x 10 block of letters
    label->setTextColor(Color3B::red());
    label->setOutline(Color3B::black(), 2);
    label->setPosition(640, 400);
    scene->addChild(label);
    renderFrame(keeping, 1280, 720);
    EXPECT_EQ(label->getContentSize(), Size(24, 14)) << "the ring adds its width on every side";
    ASSERT_EQ(keeping.last.width, 24);
    ASSERT_EQ(keeping.last.height, 14);
    struct Case {
        int x, y;
        Color4B pixel;
        const char* what;
    };
    // In the 24 x 14 picture the letters fill columns 2 to 21 and rows 2 to 11. Pixel (1, 7) is
    // therefore one step from them and (0, 7) two, while the corner (0, 0) is about 2.8 away
    // diagonally, past the width of 2.
    for (const Case& c : {Case{12, 7, {255, 0, 0, 255}, "a letter keeps its colour"},
                          Case{1, 7, {0, 0, 0, 255}, "the ring one pixel off the letters"},
                          Case{0, 7, {0, 0, 0, 128}, "the ring's soft edge at its width"},
                          Case{0, 0, {0, 0, 0, 0}, "a corner beyond the width"}}) {
        SCOPED_TRACE(c.what);
        const uint8_t* p = keeping.last.pixel(c.x, c.y);
        EXPECT_EQ(p[3], c.pixel.a);
        // A fully transparent pixel has no visible colour, so only its alpha is checked.
        if (c.pixel.a > 0) {
            EXPECT_EQ(p[0], c.pixel.r);
            EXPECT_EQ(p[1], c.pixel.g);
            EXPECT_EQ(p[2], c.pixel.b);
        }
    }
    // Still centred on its position; without the ring it is the letters' size again.
    const Batch& b = keeping.batches.at(0);
    // The width includes the ring: 640 - 24 / 2 = 628.
    EXPECT_FLOAT_EQ(b.vertices[0].x, 628);
    label->setOutline(Color3B::black(), 0);
    renderFrame(keeping, 1280, 720);
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    EXPECT_EQ(counting.calls.size(), 2u) << "an outline change renders the text again";
}

// A system-font label shows only words: table entries and numbers joined; a string set on it is refused
// with a line naming the label, and a key the table lacks gives no words and a line.
TEST_F(LabelTest, SystemLabelsShowWordsFromTablesOnly) {
    LogLines log;
    auto label = Label::createWithSystemFont(Words::number(150) + kTable[3], "Arial", 20);
    // Named before the refused setString, because the log line is looked up by this name.
    label->setName("PriceLabel");
    EXPECT_EQ(label->getString(), "150 diamonds");
    label->setString("Not from a table");
    EXPECT_EQ(label->getString(), "150 diamonds");
    EXPECT_EQ(log.count("PriceLabel"), 1);
    label->setWords(kTable[0]);
    EXPECT_EQ(label->getString(), "钻石不足!");

    EXPECT_TRUE(kTable[4].empty());
    EXPECT_TRUE(kTable.text(4).empty());
    // Both lookups of key 4 above leave a single line between them.
    EXPECT_EQ(log.count("no text for key 4"), 1);
    EXPECT_EQ(Words::number(-7).str(), "-7");
    // Empty words add nothing when joined, so a missing entry in the middle leaves its neighbours
    // intact.
    EXPECT_EQ((kTable[1] + Words() + kTable[2]).str(), "ab");
}

TEST_F(LabelTest, FontNamesResolveToTheShippedSystemFont) {
    writeText("fonts/other.ttf", "a font file given by path");
    struct Case {
        std::string name, file;
    };
    // A name that is not a font file's path, misspelt or not, falls back to the system font; a
    // path to a font file is used as given.
    for (const Case& c :
         {Case{"Arial", "fonts/system.ttc"}, Case{"Arail", "fonts/system.ttc"},
          Case{"Marker Felt", "fonts/system.ttc"}, Case{"fonts/other.ttf", "fonts/other.ttf"}}) {
        SCOPED_TRACE(c.name);
        // Calls and children are cleared for each case, so the count below belongs to this case's
        // label alone.
        counting.calls.clear();
        scene->removeAllChildren();
        auto label = Label::createWithSystemFont(kTable[0], c.name, 40);
        label->setPosition(640, 400);
        scene->addChild(label);
        draw();
        ASSERT_EQ(counting.calls.size(), 1u);
        EXPECT_EQ(counting.calls[0].font, path(c.file));
        // The dump keeps the name the caller asked for, while the rasterizer receives the resolved
        // path under the assets root.
        EXPECT_EQ(label->dump()["font"], c.name);
        EXPECT_EQ(label->dump()["text"], "钻石不足!");
        EXPECT_FALSE(label->isBitmapFont());
    }
}

TEST_F(LabelTest, MissingSystemFontLogsOnceAndDrawsNothing) {
    std::filesystem::remove(root / "fonts/system.ttc");
    LogLines log;
    auto a = Label::createWithSystemFont(kTable[1], "Arial", 20);
    // A different name and size that resolve to the same missing file, so the single log line
    // below shows the report is made per file, not per label.
    auto b = Label::createWithSystemFont(kTable[2], "Arail", 30);
    scene->addChild(a);
    scene->addChild(b);
    EXPECT_TRUE(draw().empty());
    EXPECT_TRUE(counting.calls.empty());
    EXPECT_EQ(log.count("fonts/system.ttc"), 1);
}

TEST_F(LabelTest, BitmapTextIsLaidOutWithoutARenderer) {
    struct Case {
        std::string text;
        TextHAlignment align;
        Size size;
        std::vector<float> glyphX; // left edge of each glyph in the box
        std::vector<float> glyphY; // bottom edge of each glyph in the box (y up)
    };
    // A glyph's left edge is the pen position plus its xoffset: in "12" the "2" sits at 10 + 1 =
    // 11. Its bottom is 20 - 2 - 16 = 2 above the line's bottom, and a line with another below it
    // is 20 higher, at 22. For the short second line, centring adds (32 - 12) / 2 = 10 and right
    // alignment adds 20, giving 11 and 21.
    const Case cases[] = {
        {"12", TextHAlignment::Left, {22, 20}, {0, 11}, {2, 2}},
        // Lines: "121" is 32 wide, "2" is 12 wide; the box is 32 x 40.
        {"121\n2", TextHAlignment::Left, {32, 40}, {0, 11, 22, 1}, {22, 22, 22, 2}},
        {"121\n2", TextHAlignment::Center, {32, 40}, {0, 11, 22, 11}, {22, 22, 22, 2}},
        {"121\n2", TextHAlignment::Right, {32, 40}, {0, 11, 22, 21}, {22, 22, 22, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene->removeAllChildren();
        auto label = Label::createWithBMFont("fonts/digits.fnt", c.text, c.align);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isBitmapFont());
        // Checked before any draw: a bitmap label knows its size from the font's metrics at
        // creation, unlike a system-font label.
        EXPECT_EQ(label->getContentSize(), c.size);
        // With the anchor and position at the origin, design coordinates equal positions inside
        // the label's box.
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        scene->addChild(label);
        const auto& batches = draw();
        ASSERT_EQ(batches.size(), 1u) << "one page, one batch";
        // Each glyph is a quad of four vertices, lower left first, so glyph g starts at index 4 *
        // g.
        ASSERT_EQ(batches[0].vertices.size(), 4 * c.glyphX.size());
        for (size_t g = 0; g < c.glyphX.size(); ++g) {
            EXPECT_FLOAT_EQ(batches[0].vertices[4 * g].x, c.glyphX[g]) << "glyph " << g;
            EXPECT_FLOAT_EQ(720 - batches[0].vertices[4 * g].y, c.glyphY[g]) << "glyph " << g;
        }
    }
}

TEST_F(LabelTest, BitmapLabelsChangeTextAndDumpTheirFont) {
    RenderServices::get().text = nullptr; // bitmap fonts never need the TrueType renderer
    auto label = Label::createWithBMFont("fonts/digits.fnt", "1");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), Size(10, 20));
    label->setString("1/2"); // '/' has no glyph: skipped
    // Only the advances of "1" and "2" count, 10 + 12 = 22; the string itself still keeps the '/'.
    EXPECT_EQ(label->getContentSize(), Size(22, 20));
    nlohmann::json j = label->dump();
    EXPECT_EQ(j["text"], "1/2");
    EXPECT_EQ(j["font"], "fonts/digits.fnt");
    EXPECT_EQ(j["class"], "Label");
}

TEST_F(LabelTest, BadBitmapFontsAreRefusedWithOneLineAndDrawNothing) {
    writeText("fonts/broken.fnt", "info face=\"x\"\ncommon lineHeight=oops\n");
    struct Case {
        std::string file;
    };
    for (const Case& c : {Case{"fonts/broken.fnt"}, Case{"fonts/absent.fnt"}}) {
        SCOPED_TRACE(c.file);
        // Created anew for each file, so lines from the previous case are not counted.
        LogLines log;
        scene->removeAllChildren();
        auto label = Label::createWithBMFont(c.file, "12");
        // A bad font still yields a label, one of zero size, so callers get an object rather than
        // null.
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        scene->addChild(label);
        EXPECT_TRUE(draw().empty());
        EXPECT_EQ(log.count(c.file), 1);
        // Counted after the draw, so drawing the label must not report the font a second time, nor
        // may anything else be logged.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

} // namespace
