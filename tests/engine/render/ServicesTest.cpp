// The SDL services behind the seams: picture decoding and its faults, Chinese text.
#include "tests/engine/render/RenderTestSupport.h"

using namespace mf;
using namespace mf::rendertest;

namespace {

class ServicesTest : public RenderTest {};

TEST_F(ServicesTest, DecoderReadsPngAndJpegAndNamesItsFaults) {
    Image img = solid(5, 3, {1, 2, 3, 255});
    img.pixel(4, 2)[3] = 7; // alpha survives
    writePicture("p.png", img);
    Image got;
    std::string error;
    ASSERT_TRUE(decoder->decode(path("p.png"), got, error)) << error;
    EXPECT_EQ(got.width, 5);
    EXPECT_EQ(got.height, 3);
    EXPECT_EQ(got.rgba, img.rgba);

    // A JPEG made by the machine's converter, when it has one; colours come back approximately.
    if (std::system(("convert -size 6x4 xc:'rgb(200,100,50)' " + path("p.jpg") + " 2>/dev/null").c_str()) ==
        0) {
        ASSERT_TRUE(decoder->decode(path("p.jpg"), got, error)) << error;
        EXPECT_EQ(got.width, 6);
        EXPECT_TRUE(near(got.pixel(3, 2), {200, 100, 50, 255}, 8));
    }
    // JPEGs in grey and in CMYK decode to RGBA too; a cut one as far as it goes.
    struct Jpeg {
        const char* name;
        const char* make;
        Color4B colour;
    } jpegs[] = {
        {"grey.jpg", "-size 6x4 xc:'rgb(128,128,128)' -colorspace Gray", {128, 128, 128, 255}},
        {"cmyk.jpg", "-size 6x4 xc:'rgb(200,100,50)' -colorspace CMYK", {200, 100, 50, 255}},
    };
    for (const Jpeg& j : jpegs) {
        if (std::system(("convert " + std::string(j.make) + " " + path(j.name) + " 2>/dev/null").c_str()) !=
            0)
            continue;
        SCOPED_TRACE(j.name);
        ASSERT_TRUE(decoder->decode(path(j.name), got, error)) << error;
        EXPECT_EQ(got.width, 6);
        EXPECT_EQ(got.height, 4);
        const uint8_t* p = got.pixel(2, 2);
        EXPECT_TRUE(near(p, j.colour, 12))
            << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
    }
    if (std::system(
            ("convert -size 64x64 xc:'rgb(200,100,50)' " + path("whole.jpg") + " 2>/dev/null").c_str()) ==
        0) {
        std::string bytes = *FileUtils::getInstance().getContents("whole.jpg");
        writeText("cut.jpg", bytes.substr(0, bytes.size() - 16));
        ASSERT_TRUE(decoder->decode(path("cut.jpg"), got, error)) << error;
        EXPECT_EQ(got.width, 64);
        EXPECT_TRUE(near(got.pixel(1, 1), {200, 100, 50, 255}, 12)) << "the part that is there";
    }
    // A paletted PNG whose palette has a transparent entry (the first column): palette and alpha apply.
    if (std::system(("convert -size 4x2 xc:red -alpha set -channel A -fx 'i==0?0:1' +channel PNG8:" +
                     path("p8.png") + " 2>/dev/null")
                        .c_str()) == 0) {
        ASSERT_TRUE(decoder->decode(path("p8.png"), got, error)) << error;
        EXPECT_EQ(got.width, 4);
        EXPECT_EQ(got.pixel(0, 1)[3], 0);
        EXPECT_TRUE(near(got.pixel(3, 1), {255, 0, 0, 255}, 0));
    }

    writeText("bad.png", "\x89PNG but then nothing");
    for (const std::string& name : {std::string("bad.png"), std::string("absent.png")}) {
        error.clear();
        EXPECT_FALSE(decoder->decode(path(name), got, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(writePng(Image{}, path("empty.png"), error));
    EXPECT_FALSE(writePng(img, path("no/such/folder/x.png"), error));
}

TEST_F(ServicesTest, TextRasterizerDrawsDistinctChineseGlyphs) {
    if (!installSystemFont()) GTEST_SKIP() << "the CJK system font is not installed";
    const std::string font = path("fonts/system.ttc");
    auto render = [&](const std::string& s) {
        Image out;
        std::string error;
        EXPECT_TRUE(text->render(font, 30, {0, 0, 0}, s, out, error)) << error;
        return out;
    };
    // A font without these glyphs draws the same empty box for both.
    Image a = render("钻"), b = render("石");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a.rgba, b.rgba);
    int ink = 0;
    for (size_t i = 3; i < a.rgba.size(); i += 4)
        ink += a.rgba[i] > 128;
    EXPECT_GT(ink, 30);
    // Two lines stack; the wider sets the width.
    Image one = render("Abc"), two = render("Abc\nAbcdef");
    EXPECT_GT(two.height, one.height * 3 / 2);
    EXPECT_GT(two.width, one.width);

    Image out;
    std::string error;
    EXPECT_FALSE(text->render(path("fonts/none.ttf"), 30, {0, 0, 0}, "x", out, error));
    EXPECT_NE(error.find("none.ttf"), std::string::npos);
}

} // namespace
