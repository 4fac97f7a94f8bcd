// Sprite-frame cache: frames from a frame list with their sibling atlas, and refused files.
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/render/Sprite.h"

using namespace mf;
using namespace mf::rendertest;

namespace {

// Both arguments go into the XML unescaped: `frames` must already be a run of key and dict pairs,
// and `texture` is written as the atlas name exactly as given.
std::string frameList(const std::string& texture, const std::string& frames) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>)" +
           frames + R"(</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>size</key><string>{64,32}</string>
  <key>textureFileName</key><string>)" +
           texture + R"(</string>
</dict></dict></plist>)";
}

// `rect` is pasted in unparsed, which lets a test pass a malformed one. The source size is fixed
// at 10 x 6 with no offset, so a well-formed rect should be 10 x 6 too.
std::string frame(const std::string& name, const std::string& rect, bool rotated) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{10,6}}</string><key>sourceSize</key><string>{10,6}</"
           "string>"
           "</dict>";
}

class SpriteFrameCacheTest : public RenderTest {};

TEST_F(SpriteFrameCacheTest, FramesShareTheSiblingAtlas) {
    writePicture("csb/atlas.png", solid(64, 32, {9, 9, 9, 255}));
    // A rotated frame's rect keeps its upright size, so tank-1 takes up a box 6 wide and 10 high
    // at (20,0), clear of tank-0 and inside the 64 x 32 atlas.
    writeText("csb/atlas.plist", frameList("atlas.png", frame("tank-0.png", "{{0,0},{10,6}}", false) +
                                                            frame("tank-1.png", "{{20,0},{10,6}}", true)));
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("csb/atlas.plist"));
    EXPECT_TRUE(cache.isFileLoaded("csb/atlas.plist"));
    SpriteFrame* a = cache.getSpriteFrameByName("tank-0.png");
    SpriteFrame* b = cache.getSpriteFrameByName("tank-1.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture.get(), b->texture.get());
    // The list names just "atlas.png"; the key carries "csb/" because the name is resolved beside
    // the list.
    EXPECT_EQ(a->texture.get(), TextureCache::getInstance().getTextureForKey("csb/atlas.png"));
    EXPECT_FALSE(a->texture->isPlaceholder());
    EXPECT_TRUE(b->rotated);
    EXPECT_EQ(b->rect.origin, Vec2(20, 0));
    EXPECT_EQ(b->originalSize, Size(10, 6));
    auto sprite = Sprite::createWithSpriteFrameName("tank-1.png");
    // The sprite measures 10 x 6, not 6 x 10: rotation in the atlas does not swap its size.
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    EXPECT_EQ(sprite->getPicture(), "tank-1.png");
    EXPECT_EQ(cache.getSpriteFrameByName("tank-9.png"), nullptr);
    cache.removeAll();
    EXPECT_EQ(cache.getSpriteFrameByName("tank-0.png"), nullptr);
    EXPECT_FALSE(cache.isFileLoaded("csb/atlas.plist"));
}

TEST_F(SpriteFrameCacheTest, BadFrameListsAreRefusedWithOneLine) {
    writeText("csb/cut.plist", "<plist><dict><key>frames</key>");
    std::string format9 = frameList("atlas.png", frame("x.png", "{{0,0},{10,6}}", false));
    // The search includes the tag so that it cannot stop at a 2 elsewhere, as in {64,32}. Its 11
    // characters are swapped for 11, changing only the format number.
    format9.replace(format9.find("<integer>2<"), 11, "<integer>9<");
    writeText("csb/format.plist", format9);
    writeText("csb/frame.plist", frameList("atlas.png", frame("broken.png", "{{0,0}", false)));
    struct Case {
        std::string file, fault;
    };
    // No atlas picture exists in this test, so the single line expected below also rules out a
    // second complaint about the picture.
    for (const Case& c : {Case{"csb/cut.plist", "XML"}, Case{"csb/format.plist", "format"},
                          Case{"csb/frame.plist", "broken.png"}, Case{"csb/absent.plist", "not found"}}) {
        SCOPED_TRACE(c.file);
        // A new capture for each case starts the count at zero.
        LogLines log;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(c.file));
        EXPECT_FALSE(SpriteFrameCache::getInstance().isFileLoaded(c.file));
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
}

} // namespace
