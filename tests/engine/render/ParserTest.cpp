// Bitmap-font and frame-list parsers: what a good file yields, and a clear error (never a crash) for bad
// ones.
#include "engine/render/BMFont.h"
#include "engine/render/FrameList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mf;

namespace {

// ---------------------------------------------------------------------------------------------
// Bitmap fonts

const char* kFontHead = "info face=\"Wellen Number\" size=32 bold=1 padding=0,0,0,0 spacing=1,1\n"
                        "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=2 packed=0\n"
                        "page id=0 file=\"wellen-number_0.png\"\n"
                        "page id=1 file=\"wellen-number_1.png\"\n";

TEST(BMFontParser, ReadsGlyphsPagesAndKernings) {
    // Besides plain records the text holds mixed line endings, a blank line, a letter attribute
    // whose value is itself a quote mark, and a glyph of no size that leaves out page and offsets.
    // None of these may stop the parser or shift the values after them.
    std::string text =
        std::string(kFontHead) +
        "chars count=3\r\n" // CRLF endings are common in tool output
        "char id=48 x=0 y=0 width=20 height=30 xoffset=1 yoffset=-2 xadvance=22 page=0 chnl=15\r\n"
        "char id=34 x=236 y=98 width=20 height=30 xoffset=0 yoffset=0 xadvance=21 page=1 "
        "letter=\"\"\"\n"
        "char id=8364 x=30 y=0 width=0 height=0 xadvance=9\n"
        "\n"
        "kernings count=1\n"
        "kerning first=48 second=34 amount=-3\n";
    std::string error;
    auto font = parseBMFont(text, error);
    // An ASSERT, because the lines below dereference the font; on failure it prints the parser's
    // own message.
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->lineHeight, 36);
    EXPECT_EQ(font->base, 29);
    EXPECT_EQ(font->scaleW, 256);
    EXPECT_EQ(font->scaleH, 128);
    // A page's position in the list is its id, and that is how a glyph's page number picks its
    // picture.
    EXPECT_EQ(font->pages, (std::vector<std::string>{"wellen-number_0.png", "wellen-number_1.png"}));
    ASSERT_EQ(font->glyphs.size(), 3u);
    // Glyphs are looked up by code point, so 48 is the digit 0, not the 48th glyph.
    const BMGlyph& zero = font->glyphs.at(48);
    EXPECT_EQ(zero.width, 20);
    EXPECT_EQ(zero.height, 30);
    EXPECT_EQ(zero.xoffset, 1);
    // Offsets may be negative, unlike widths, which are refused below zero.
    EXPECT_EQ(zero.yoffset, -2);
    EXPECT_EQ(zero.xadvance, 22);
    const BMGlyph& quote = font->glyphs.at(34); // touches the page's far corner exactly
    // 236 + 20 and 98 + 30 come to exactly the page size. A glyph may end on the edge; only going
    // past it is refused.
    EXPECT_EQ(quote.x + quote.width, 256);
    EXPECT_EQ(quote.y + quote.height, 128);
    EXPECT_EQ(quote.page, 1);
    EXPECT_EQ(font->glyphs.at(8364).page, 0); // page and offsets default to 0
    // The key is the pair in reading order, first then second, and the amount is signed: -3 pulls
    // 34 closer when it follows 48.
    EXPECT_EQ(font->kernings.at({48u, 34u}), -3);
}

TEST(BMFontParser, RefusesBadFilesNamingLineAndFault) {
    const std::string head = "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=1\n"
                             "page id=0 file=\"f.png\"\n";
    // The head and this glyph together make a complete small font, so a case built from them fails
    // for the fault it adds and not for something left out.
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=10 xadvance=11\n";
    struct Case {
        const char* what;
        // A std::string rather than a C string, because one case carries a NUL in the middle. Its
        // explicit length of 15 counts 10 characters, the NUL and 4 more; without it the text
        // would end at the NUL.
        std::string text;
        // Pieces that must occur somewhere in the message, not the whole of it, so wording may
        // change as long as the line and the faulty key or value are still named.
        std::vector<std::string> inError;
    };
    // Several cases sit just past a limit: x 250 + 10 = 260 on a page 256 wide, y 120 + 9 = 129 on
    // one 128 high, and 1114112, one more than the highest Unicode code point. In "1O" the second
    // character is a letter, and "10px" starts with a valid number, so a reader that stops at the
    // first bad character would accept both. The oversized counts have to be refused by their
    // value, and a count that promises more records than follow marks a file that was cut short.
    const Case cases[] = {
        {"empty", "", {"no 'common' line"}},
        {"no common", "page id=0 file=\"f.png\"\n" + glyph, {"line 1", "before the 'common'"}},
        {"missing page",
         "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=2\npage id=0 file=\"a\"\n" + glyph,
         {"page 1 is missing"}},
        {"no glyph", head, {"no 'char' line"}},
        {"non-numeric x",
         head + "char id=65 x=1O y=0 width=10 height=10 xadvance=11\n",
         {"line 3", "'x'", "not a whole number", "1O"}},
        {"number with tail",
         head + "char id=65 x=0 y=0 width=10px height=10 xadvance=11\n",
         {"line 3", "'width'"}},
        {"missing key", head + "char id=65 x=0 y=0 width=10 height=10\n", {"line 3", "missing 'xadvance'"}},
        {"page id out of range", head + "page id=1 file=\"g.png\"\n" + glyph, {"line 3", "'id' = 1"}},
        {"negative page id", head + "page id=-1 file=\"g.png\"\n" + glyph, {"line 3", "'id' = -1"}},
        {"glyph on absent page",
         head + "char id=65 x=0 y=0 width=10 height=10 xadvance=11 page=1\n",
         {"line 3", "'page' = 1"}},
        {"glyph past the right edge",
         head + "char id=65 x=250 y=0 width=10 height=10 xadvance=11\n",
         {"line 3", "char 65", "leaves the 256x128 page"}},
        {"glyph past the bottom",
         head + "char id=65 x=0 y=120 width=10 height=9 xadvance=11\n",
         {"line 3", "leaves"}},
        {"negative width",
         head + "char id=65 x=0 y=0 width=-1 height=10 xadvance=11\n",
         {"line 3", "'width'"}},
        {"absurd glyph count", head + "chars count=99999999\n" + glyph, {"line 3", "'count'"}},
        {"absurd page count",
         "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=100000\n",
         {"line 1", "'pages'"}},
        {"absurd texture",
         "common lineHeight=36 base=29 scaleW=1000000 scaleH=128 pages=1\n",
         {"line 1", "'scaleW'"}},
        {"overflowing number",
         head + "char id=65 x=99999999999999999999 y=0 width=1 height=1 xadvance=1\n",
         {"line 3", "'x'"}},
        {"code point beyond Unicode",
         head + "char id=1114112 x=0 y=0 width=1 height=1 xadvance=1\n",
         {"line 3", "'id'"}},
        {"glyph twice", head + glyph + glyph, {"line 4", "char 65 given twice"}},
        {"page twice", head + "page id=0 file=\"g.png\"\n" + glyph, {"line 3", "page 0 given twice"}},
        {"second common",
         head + "common lineHeight=1 base=1 scaleW=1 scaleH=1\n" + glyph,
         {"line 3", "second"}},
        {"cut short", head + "chars count=3\n" + glyph, {"chars count=3", "1 char lines"}},
        {"kernings cut short",
         head + glyph + "kernings count=2\nkerning first=65 second=65 amount=1\n",
         {"kernings count=2"}},
        {"bad kerning", head + glyph + "kerning first=65 second=B amount=1\n", {"line 4", "'second'"}},
        {"unterminated quote", "info face=\"Arial size=32\n", {"line 1", "unterminated"}},
        {"key without value", head + "char id\n", {"line 3", "'id' has no value"}},
        {"page without file", head + "page id=0\n", {"line 3", "names no file"}},
        {"unknown tag (not a font)", std::string("\x89PNG\r\n\x1a\n", 8), {"line 1", "unknown tag"}},
        {"NUL byte", head + std::string("char id=65\0 x=0", 15) + "\n", {"line 3", "NUL"}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left by an earlier case cannot satisfy this one.
        std::string error;
        // An EXPECT, so the remaining cases still run after a failure; the case's label is printed
        // to tell which one it was.
        EXPECT_FALSE(parseBMFont(c.text, error)) << c.what;
        for (const std::string& part : c.inError)
            EXPECT_NE(error.find(part), std::string::npos)
                << c.what << ": '" << error << "' lacks '" << part << "'";
    }
}

// ---------------------------------------------------------------------------------------------
// Frame lists

std::string frameDict(const std::string& name, const std::string& frame,
                      const std::string& rotated = "<false/>", const std::string& extra = "",
                      const std::string& offset = "{0,0}") {
    // Writes one frame as a name and its dict. The rotated and extra arguments go in as raw XML,
    // which lets a case put a string where true or false belongs, or add further keys. Nothing is
    // escaped, so names and values must not contain XML special characters.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame + "</string><key>offset</key>" +
           "<string>" + offset + "</string><key>rotated</key>" + rotated + extra + "</dict>\n";
}

// Wraps ready-made frame entries and metadata entries in a full property list. Both are inserted
// unchanged, so a case can also pass a key without a value or a value without a key.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist>\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>\n" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// Blanks around the format number are allowed: some writers indent element text.
const std::string kMeta = "<key>format</key><integer> 2 </integer>"
                          "<key>realTextureFileName</key><string>1.png</string>"
                          "<key>size</key><string>{128,64}</string>"
                          "<key>textureFileName</key><string>1.png</string>";

TEST(FrameListParser, ReadsFramesAndMetadata) {
    // The second frame's rect has blanks inside its braces and must read like the compact form.
    // Stored turned, it covers columns 100 to 120 and rows 2 to 62, inside the 128 x 64 atlas;
    // measured upright it would reach column 160 and be refused.
    std::string xml = plist(frameDict("enemy1-d1-0.png", "{{2,4},{30,40}}", "<false/>",
                                      "<key>sourceColorRect</key><string>{{1,2},{30,40}}</string>"
                                      "<key>sourceSize</key><string>{32,44}</string>") +
                                // Rotated: 60 x 20 stored turned, so it covers 20 x 60 of the atlas.
                                frameDict("enemy1-d1-1.png", "{ { 100 , 2 } , { 60 , 20 } }", "<true/>"),
                            kMeta);
    std::string error;
    auto list = parseFrameList(xml, error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->textureFileName, "1.png");
    EXPECT_EQ(list->textureSize, Size(128, 64));
    ASSERT_EQ(list->frames.size(), 2u);
    // Frames keep the order of the file, so they can be checked by index.
    const FrameListEntry& a = list->frames[0];
    EXPECT_EQ(a.name, "enemy1-d1-0.png");
    EXPECT_EQ(a.rect.origin, Vec2(2, 4));
    EXPECT_EQ(a.rect.size, Size(30, 40));
    EXPECT_FALSE(a.rotated);
    EXPECT_EQ(a.sourceColorRect.origin, Vec2(1, 2));
    EXPECT_EQ(a.sourceSize, Size(32, 44));
    const FrameListEntry& b = list->frames[1];
    EXPECT_TRUE(b.rotated);
    // The size stays that of the upright picture, 60 x 20; whoever uses the rect must swap the
    // sides when the frame is rotated.
    EXPECT_EQ(b.rect.size, Size(60, 20));
    EXPECT_EQ(b.sourceSize, Size(60, 20)); // absent: the frame's own size
}

TEST(FrameListParser, RefusesBadFilesNamingTheFrame) {
    // A valid frame, used where the fault lies in the metadata or in another entry. Placed before
    // a bad frame, it shows that one bad entry refuses the whole list instead of returning the
    // frames read so far.
    const std::string good = frameDict("ok.png", "{{0,0},{8,8}}");
    struct Case {
        const char* what;
        std::string xml;
        std::vector<std::string> inError;
    };
    // A complete valid document, cut to half its length below to imitate a file that was only
    // partly written.
    const std::string full = plist(good, kMeta);
    // The bounds cases go just over the 128 x 64 atlas: 100 + 29 = 129 columns, a row of -1, and a
    // turned 60 x 8 frame at y 10 that would end at row 70. Format 2 counts only as an integer
    // element, so the same digit in a string element is refused. "inf" is listed because common
    // number readers accept it, and an infinite position could not be placed in an atlas. Faults
    // inside a frame must name that frame, since a list can hold many and the message gives no
    // other way to find it.
    const Case cases[] = {
        {"empty", "", {"malformed XML"}},
        {"cut short", full.substr(0, full.size() / 2), {"malformed XML", "byte"}},
        {"not a property list", "<html><body/></html>", {"no top-level <dict>"}},
        {"wrong format",
         plist(good, "<key>format</key><integer>3</integer><key>size</key><string>{8,8}</string>"
                     "<key>textureFileName</key><string>a.png</string>"),
         {"format '3' is not 2"}},
        {"format not an integer", plist(good, "<key>format</key><string>2</string>"), {"format"}},
        {"no metadata",
         "<plist><dict><key>frames</key><dict>" + good + "</dict></dict></plist>",
         {"metadata"}},
        {"no frames",
         "<plist><dict><key>metadata</key><dict>" + kMeta + "</dict></dict></plist>",
         {"no \"frames\" dict"}},
        {"no texture name",
         plist(good, "<key>format</key><integer>2</integer><key>size</key><string>{8,8}</string>"),
         {"textureFileName"}},
        {"bad texture size",
         plist(good, "<key>format</key><integer>2</integer><key>size</key><string>{8}</string>"
                     "<key>textureFileName</key><string>a.png</string>"),
         {"size"}},
        {"zero texture size",
         plist(good, "<key>format</key><integer>2</integer><key>size</key><string>{0,8}</string>"
                     "<key>textureFileName</key><string>a.png</string>"),
         {"not a usable texture size"}},
        {"rect with three numbers",
         plist(good + frameDict("bad.png", "{{1,2},{3}}"), kMeta),
         {"frame 'bad.png'", "\"frame\"", "{{1,2},{3}}"}},
        {"rect with trailing text",
         plist(frameDict("bad.png", "{{1,2},{3,4}}x"), kMeta),
         {"frame 'bad.png'"}},
        {"rect not a number", plist(frameDict("bad.png", "{{a,2},{3,4}}"), kMeta), {"frame 'bad.png'"}},
        {"rect infinite", plist(frameDict("bad.png", "{{inf,2},{3,4}}"), kMeta), {"frame 'bad.png'"}},
        {"frame past the right edge",
         plist(frameDict("wide.png", "{{100,0},{29,8}}"), kMeta),
         {"frame 'wide.png'", "leaves the texture '{128,64}'"}},
        {"frame above the top",
         plist(frameDict("up.png", "{{0,-1},{8,8}}"), kMeta),
         {"frame 'up.png'", "leaves"}},
        // Fits as 8 x 60 upright, but stored turned it needs 60 rows of a 64-row atlas from y = 10.
        {"rotated frame past the bottom",
         plist(frameDict("turned.png", "{{0,10},{60,8}}", "<true/>"), kMeta),
         {"frame 'turned.png'", "leaves"}},
        {"negative size",
         plist(frameDict("neg.png", "{{10,10},{-4,8}}"), kMeta),
         {"frame 'neg.png'", "negative"}},
        {"rotated neither true nor false",
         plist(frameDict("r.png", "{{0,0},{8,8}}", "<string>yes</string>"), kMeta),
         {"frame 'r.png'", "\"rotated\""}},
        {"bad offset",
         plist(good + frameDict("p.png", "{{0,0},{8,8}}", "<false/>", "", "{0;0}"), kMeta),
         {"frame 'p.png'", "\"offset\""}},
        {"bad source size",
         plist(
             frameDict("s.png", "{{0,0},{8,8}}", "<false/>", "<key>sourceSize</key><string>{8,8,8}</string>"),
             kMeta),
         {"frame 's.png'", "\"sourceSize\""}},
        {"no frame rect",
         plist("<key>n.png</key><dict><key>rotated</key><false/></dict>", kMeta),
         {"frame 'n.png'", "no \"frame\""}},
        {"frame not a dict",
         plist("<key>n.png</key><string>{{0,0},{8,8}}</string>", kMeta),
         {"frame 'n.png'", "not a <dict>"}},
        {"frame twice", plist(good + good, kMeta), {"frame 'ok.png'", "twice"}},
        {"key without value", plist(good + "<key>lonely.png</key>", kMeta), {"lonely.png", "has no value"}},
        {"value without key", plist(good + "<string>stray</string>", kMeta), {"<string>", "<key>"}},
    };
    for (const Case& c : cases) {
        std::string error;
        // Refusal means an empty result, and the reason comes back only through the error string.
        EXPECT_FALSE(parseFrameList(c.xml, error)) << c.what;
        // The pieces are looked for independently, so their order in the message does not matter.
        // An empty message fails, because no piece is empty.
        for (const std::string& part : c.inError)
            EXPECT_NE(error.find(part), std::string::npos)
                << c.what << ": '" << error << "' lacks '" << part << "'";
    }
}

} // namespace
