// The generated assets tree: every name the game asks for exists, and every file reads with the engine's
// own decoder and parsers (pictures, frame lists, bitmap fonts, animated node files, music, system font).
#include "tests/assets/AssetNames.h"

#include "battle/BattleLayout.h"
#include "battle/TankTable.h"
#include "data/Sounds.h"

#include "engine/anim/AnimFile.h"
#include "engine/audio/SoundEffects.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/BMFont.h"
#include "engine/render/FrameList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = MOATFALL_TEST_ASSETS;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> namesEndingIn(const std::string& suffix) {
    std::vector<std::string> out;
    for (const std::string& n : allAssetNames())
        if (endsWith(n, suffix)) out.push_back(n);
    return out;
}

mf::Image decode(const fs::path& p) {
    static auto decoder = mf::createImageDecoder();
    mf::Image img;
    std::string error;
    EXPECT_TRUE(decoder->decode(p.string(), img, error)) << p << ": " << error;
    return img;
}

TEST(AssetTree, HoldsEveryNameTheGameAsksFor) {
    std::vector<std::string> missing;
    for (const std::string& n : allAssetNames())
        if (!fs::is_regular_file(kRoot / n) || fs::file_size(kRoot / n) == 0) missing.push_back(n);
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " missing, first: " << (missing.empty() ? "" : missing[0]);
}

TEST(AssetTree, EveryPictureDecodesAndJpegNamesAreRealJpeg) {
    std::vector<std::string> pictures = namesEndingIn(".png");
    for (const std::string& j : namesEndingIn(".jpg")) {
        pictures.push_back(j);
        std::string head = readFile(kRoot / j).substr(0, 3);
        EXPECT_EQ(head, std::string("\xFF\xD8\xFF")) << j << " is not a JPEG file";
    }
    for (const std::string& n : pictures) {
        mf::Image img = decode(kRoot / n);
        EXPECT_FALSE(img.empty()) << n;
    }
}

TEST(AssetTree, PicturesHaveTheSizesTheLayoutNeeds) {
    struct Case {
        const char* name;
        int w, h, slack; // exact when slack is 0
    };
    const Case cases[] = {
        {"gamelayer/map/map-0.jpg", 1280, 720, 0},
        {"gamelayer/map/map-1.jpg", 1280, 720, 0},
        {"gamelayer/map/map-2.jpg", 1280, 720, 0},
        {"loadbg_0.jpg", 1280, 720, 0},
        {"zq_sp.jpg", 1280, 720, 0},
        {"mainlayer/bg_0.jpg", 1280, 720, 0},
        {"factorylayer/bg.jpg", 1280, 720, 0},
        {"passlayer/passbg.jpg", 1280, 720, 0},
        {"recommendlayer/bg_0.jpg", 1280, 720, 0},
        // Bullets match their hit boxes.
        {"tankbullet/bullet-0.png", 27, 14, 0},
        {"tankbullet/bullet-1.png", 44, 44, 0},
        {"tankbullet/bullet-2.png", 96, 30, 0},
        {"tankbullet/bullet-3.png", 30, 29, 0},
        {"tankbullet/bullet-4.png", 16, 16, 0},
        {"tankbullet/bullet-5.png", 25, 24, 0},
        // Markers, defenders, icons and banners sized for their slots.
        {"gamelayer/selectcase-0.png", 150, 120, 12},
        {"gamelayer/selectcase-1.png", 90, 90, 10},
        {"gamelayer/person-0.png", 80, 130, 25},
        {"gamelayer/person-1.png", 80, 130, 25},
        {"gamelayer/person-2.png", 80, 130, 25},
        {"gamelayer/skill-0.png", 64, 64, 8},
        {"gamelayer/wordbg.png", 170, 50, 12},
        {"gamelayer/oktip.png", 520, 110, 20},
    };
    for (const Case& c : cases) {
        mf::Image img = decode(kRoot / c.name);
        EXPECT_NEAR(img.width, c.w, c.slack) << c.name;
        EXPECT_NEAR(img.height, c.h, c.slack) << c.name;
    }
    // The blood bar's fill lies over its frame at the same size.
    mf::Image frame = decode(kRoot / "gamelayer/heroblood-0.png"),
              fill = decode(kRoot / "gamelayer/heroblood-1.png");
    EXPECT_EQ(frame.width, fill.width);
    EXPECT_EQ(frame.height, fill.height);
}

// The drawn part of a picture: the bounds of its pixels that are not fully transparent.
struct Drawn {
    int x0, y0, x1, y1; // y down, x1 and y1 past the last pixel
};
Drawn drawnPart(const mf::Image& img) {
    Drawn d{img.width, img.height, 0, 0};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] > 0) {
                d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
                d.x1 = std::max(d.x1, x + 1), d.y1 = std::max(d.y1, y + 1);
            }
    return d;
}

TEST(AssetTree, SkillIconsBesideTheirTanksStayOnTheScreen) {
    // Types 0-2 stand on the left-hand slots (even battle items), 3-5 on the right-hand ones.
    for (int slot = 0; slot < 6; ++slot)
        for (int k = 0; k < 3; ++k) {
            const int type = slot % 2 == 1 ? k + 3 : k;
            const game::TankInfo& info = game::kTanks[static_cast<size_t>(type)];
            const mf::Vec2 at = game::kCasePositions[static_cast<size_t>(slot)];
            const float cx = at.x + (type < 3 ? game::kTankIconLeftX : game::kTankIconRightX),
                        cy = at.y + game::kTankIconY;
            const mf::Image img = decode(kRoot / info.skillIcon);
            const Drawn d = drawnPart(img);
            const float left = cx - img.width / 2.0f + d.x0, right = cx - img.width / 2.0f + d.x1,
                        top = cy + img.height / 2.0f - d.y0, bottom = cy + img.height / 2.0f - d.y1;
            SCOPED_TRACE(std::string(info.skillIcon) + " on slot " + std::to_string(slot));
            // A couple of pixels inside, as the left-hand icons begin.
            EXPECT_GE(left, 2);
            EXPECT_LE(right, 1278);
            EXPECT_GE(bottom, 0);
            EXPECT_LE(top, 720);
        }
}

TEST(AssetTree, FrameListsParseAndTheirFramesLieInsideTheirTexture) {
    std::set<std::string> seen;
    for (const std::string& n : namesEndingIn(".plist")) {
        std::string error;
        auto list = mf::parseFrameList(readFile(kRoot / n), error);
        ASSERT_TRUE(list) << n << ": " << error;
        fs::path dir = (kRoot / n).parent_path();
        EXPECT_EQ(fs::path(n).stem().string() + ".png", list->textureFileName) << n;
        mf::Image tex = decode(dir / list->textureFileName);
        EXPECT_EQ(tex.width, list->textureSize.width) << n;
        EXPECT_EQ(tex.height, list->textureSize.height) << n;
        EXPECT_FALSE(list->frames.empty()) << n;
        for (const auto& f : list->frames) {
            EXPECT_FALSE(f.rotated) << f.name;
            EXPECT_GE(f.rect.minX(), 0) << f.name;
            EXPECT_GE(f.rect.minY(), 0) << f.name;
            EXPECT_LE(f.rect.maxX(), tex.width) << f.name;
            EXPECT_LE(f.rect.maxY(), tex.height) << f.name;
            EXPECT_TRUE(seen.insert(f.name).second) << "frame name used by two atlases: " << f.name;
        }
    }
}

TEST(AssetTree, BitmapFontsParseCoverDigitsAndSlashAndPointInsideTheirPage) {
    for (const std::string& n : namesEndingIn(".fnt")) {
        std::string error;
        auto font = mf::parseBMFont(readFile(kRoot / n), error);
        ASSERT_TRUE(font) << n << ": " << error;
        ASSERT_EQ(font->pages.size(), 1u) << n;
        mf::Image page = decode((kRoot / n).parent_path() / font->pages[0]);
        EXPECT_EQ(page.width, font->scaleW) << n;
        EXPECT_EQ(page.height, font->scaleH) << n;
        for (char c : std::string("0123456789/")) {
            auto it = font->glyphs.find(static_cast<unsigned>(c));
            ASSERT_NE(it, font->glyphs.end()) << n << " lacks '" << c << "'";
            const mf::BMGlyph& g = it->second;
            EXPECT_GT(g.width, 0) << n << " '" << c << "'";
            EXPECT_GT(g.xadvance, 0) << n << " '" << c << "'";
            EXPECT_LE(g.x + g.width, page.width) << n << " '" << c << "'";
            EXPECT_LE(g.y + g.height, page.height) << n << " '" << c << "'";
        }
    }
    // The count-down is the big one.
    std::string error;
    auto big = mf::parseBMFont(readFile(kRoot / "gamelayer/cutdown-number.fnt"), error);
    ASSERT_TRUE(big) << error;
    EXPECT_GE(big->glyphs.at('0').height, 70);
}

// Frame ranges each animated node file must satisfy, by family.
struct AnimRule {
    const char* prefix;
    int minD1, maxD1, minD2, maxD2; // lengths in timeline frames
};

TEST(AssetTree, AnimatedNodeFilesParseAndDrawOnlyFramesOfTheirOwnList) {
    const AnimRule rules[] = {
        {"csb/enemy", 24, 120, 8, 20}, // bosses attack every 25 frames, monsters every 40: D2 fits in 20
        {"csb/boss", 24, 120, 8, 20},   {"csb/tank", 12, 120, 8, 16},
        {"csb/effect", 50, 70, 10, 60}, // a skill's effect plays for one second
        {"csb/boom", 18, 30, 6, 18},
    };
    for (const std::string& n : namesEndingIn(".csb")) {
        std::string error;
        auto anim = mf::parseAnimFile(readFile(kRoot / n), error);
        ASSERT_TRUE(anim) << n << ": " << error;
        std::string plist = n.substr(0, n.size() - 4) + ".plist";
        ASSERT_EQ(anim->frameLists, std::vector<std::string>{plist}) << n;
        auto list = mf::parseFrameList(readFile(kRoot / plist), error);
        ASSERT_TRUE(list) << plist << ": " << error;
        std::set<std::string> frames;
        for (const auto& f : list->frames)
            frames.insert(f.name);
        for (const auto& node : anim->nodes) {
            if (!node.sprite.empty()) {
                EXPECT_TRUE(frames.count(node.sprite)) << n << " node " << node.name;
            }
        }
        for (const auto& t : anim->tracks) {
            if (t.property != mf::AnimProperty::Sprite) continue;
            for (const auto& k : t.keys) {
                EXPECT_TRUE(frames.count(k.sprite)) << n << " key " << k.sprite;
            }
        }
        const mf::AnimRange* d1 = anim->findAnimation("D1");
        const mf::AnimRange* d2 = anim->findAnimation("D2");
        ASSERT_TRUE(d1 && d2) << n;
        for (const AnimRule& r : rules) {
            if (n.rfind(r.prefix, 0) != 0) continue;
            int l1 = d1->end - d1->start + 1, l2 = d2->end - d2->start + 1;
            EXPECT_GE(l1, r.minD1) << n;
            EXPECT_LE(l1, r.maxD1) << n;
            EXPECT_GE(l2, r.minD2) << n;
            EXPECT_LE(l2, r.maxD2) << n;
        }
    }
}

// Walks MPEG audio frame headers; returns the duration in seconds, or -1 when a byte is not a frame.
double mp3Seconds(const std::string& data) {
    static const int kRates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kHz[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    size_t pos = 0;
    double seconds = 0;
    while (pos + 4 <= data.size()) {
        auto b = [&](size_t i) { return static_cast<unsigned char>(data[pos + i]); };
        if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0 || ((b(1) >> 1) & 3) != 1) return -1; // layer III only
        int version = (b(1) >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        int vi = version == 3 ? 0 : (version == 2 ? 1 : 2);
        int kbps = (vi == 0 ? kRates1 : kRates2)[b(2) >> 4];
        int rateIndex = (b(2) >> 2) & 3;
        if (kbps == 0 || rateIndex == 3 || version == 1) return -1;
        int hz = kHz[vi][rateIndex], pad = (b(2) >> 1) & 1;
        int samples = vi == 0 ? 1152 : 576;
        pos += static_cast<size_t>(samples / 8 * kbps * 1000 / hz + pad);
        seconds += static_cast<double>(samples) / hz;
    }
    return pos == data.size() ? seconds : -1;
}

TEST(AssetTree, MusicIsMp3LoopsOfAMinuteOrLess) {
    for (const char* n : {"music/enter.mp3", "music/fight.mp3"}) {
        double s = mp3Seconds(readFile(kRoot / n));
        EXPECT_GE(s, 20) << n << " is not a clean MP3 stream of a loop's length";
        EXPECT_LE(s, 60) << n;
    }
}

// Every effect the game can play: a mono WAV of 0.05 to 1.5 s that starts and ends in silence (no click),
// its ends faded (the first and last millisecond quiet), and none louder than the common ceiling.
TEST(AssetTree, SoundEffectsAreShortMonoWavsWithoutClicks) {
    const std::vector<std::string> files = soundFiles();
    EXPECT_GE(files.size(), 36u);
    for (const std::string& n : files) {
        SCOPED_TRACE(n);
        const std::string bytes = readFile(kRoot / n);
        mf::EffectSound sound;
        std::string fault;
        ASSERT_TRUE(mf::parseWav(bytes, sound, fault)) << fault;
        EXPECT_EQ(sound.channels, 1);
        const double seconds = double(sound.samples) / sound.rate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 1.5);
        const size_t data = bytes.size() - sound.samples * 2; // the samples close the file
        auto sample = [&](size_t i) {
            return int16_t(uint8_t(bytes[data + 2 * i]) | uint8_t(bytes[data + 2 * i + 1]) << 8);
        };
        EXPECT_EQ(sample(0), 0);
        EXPECT_EQ(sample(sound.samples - 1), 0);
        const size_t ms = size_t(sound.rate) / 1000;
        int peak = 0, edge = 0;
        for (size_t i = 0; i < sound.samples; ++i) {
            peak = std::max(peak, std::abs(int(sample(i))));
            if (i < ms || i >= sound.samples - ms) edge = std::max(edge, std::abs(int(sample(i))));
        }
        EXPECT_LE(peak, 29164 + 1); // the common ceiling, -1 dBFS
        EXPECT_GT(peak, 4000);      // and none nearly silent
        EXPECT_LT(edge, peak / 4);
    }
}

TEST(AssetTree, SystemFontIsATrueTypeFile) {
    std::string head = readFile(kRoot / "fonts/system.ttc").substr(0, 4);
    EXPECT_TRUE(head == "ttcf" || head == std::string("\0\1\0\0", 4)) << "not a TrueType file";
}

TEST(AssetMp3Walker, RefusesBytesThatAreNotFrames) {
    // The walker guards the music test: a tag or junk before the first frame must not count as music.
    EXPECT_LT(mp3Seconds("ID3\x03\0\0\0\0\0\0"), 0);
    EXPECT_LT(mp3Seconds(std::string("\xFF\xFB\x50", 3)), 0); // a header cut short
    EXPECT_EQ(mp3Seconds(""), 0);
}

} // namespace

// The tank node's frames are centred on the tank's origin. Its treads end 20 to 30 px below it: on the
// battle's pads, and clear of the damage number the tank factory writes 40 px below each tank. The
// bullets appear on the barrel, at the spawn point of the battle's table.
TEST(AssetTree, TankFramesStandOnTheirTreadsAndFireFromTheirMuzzle) {
    for (int t = 0; t < game::kTankTypes; ++t) {
        const std::string base = "csb/tank" + std::to_string(t + 1) + "/" + std::to_string(t + 1);
        std::string error;
        auto list = mf::parseFrameList(readFile(kRoot / (base + ".plist")), error);
        ASSERT_TRUE(list) << base << ": " << error;
        mf::Image tex = decode(kRoot / (base + ".png"));
        ASSERT_FALSE(tex.empty()) << base;
        const game::TankInfo& info = game::kTanks[static_cast<size_t>(t)];
        for (const auto& f : list->frames) {
            const float ox = f.rect.minX() + f.rect.size.width / 2,
                        oy = f.rect.minY() + f.rect.size.height / 2;
            const float sx = ox + info.muzzleX, sy = oy - info.muzzleY; // y up in the game, down here
            float lowest = -1e9f, nearestToSpawn = 1e9f;
            for (int y = static_cast<int>(f.rect.minY()); y < static_cast<int>(f.rect.maxY()); ++y)
                for (int x = static_cast<int>(f.rect.minX()); x < static_cast<int>(f.rect.maxX()); ++x) {
                    if (tex.pixel(x, y)[3] < 200) continue; // soft glows do not count
                    lowest = std::max(lowest, y + 1 - oy);
                    nearestToSpawn = std::min(nearestToSpawn, std::hypot(x + 0.5f - sx, y + 0.5f - sy));
                }
            EXPECT_GE(lowest, 20) << f.name << " floats above its pad";
            EXPECT_LE(lowest, 30) << f.name << " reaches down over the factory's numbers";
            EXPECT_LE(nearestToSpawn, 8) << f.name << " has no barrel where its bullets appear";
        }
    }
}

TEST(AssetTree, BottomFloorLiftLeavesTheSkillBarsCountersInView) {
    // The bottom floor's lift stands at y 140 over the skill bar, whose prop counters are centred at
    // y 85 and drawn before the lift; no lift frame may reach down over their line.
    constexpr float kLiftY = 140, kCounterY = 85;
    std::string error;
    auto counter = mf::parseBMFont(readFile(kRoot / "propnum.fnt"), error);
    ASSERT_TRUE(counter) << error;
    const float counterTop = kCounterY + counter->lineHeight / 2.0f;
    for (int f = 0; f <= 2; ++f) {
        const std::string name = "gamelayer/hole/converhole-" + std::to_string(f) + ".png";
        mf::Image img = decode(kRoot / name);
        ASSERT_FALSE(img.empty()) << name;
        int lowestRow = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.pixel(x, y)[3] >= 32) lowestRow = y;
        ASSERT_GE(lowestRow, 0) << name << " is empty";
        const float bottom = kLiftY + img.height / 2.0f - (lowestRow + 1); // y up in the game
        EXPECT_GE(bottom, counterTop) << name << " covers the prop counter of skill 0";
    }
}

// Opaque pixels of picture `top` (centred at tx, ty) that lie over opaque pixels of picture `under`
// (centred at ux, uy, drawn at `scale`), in the game's y-up design pixels.
static int pixelsCrossing(const mf::Image& top, float tx, float ty, const mf::Image& under, float ux,
                          float uy, float scale) {
    int crossed = 0;
    for (int py = 0; py < top.height; ++py)
        for (int px = 0; px < top.width; ++px) {
            if (top.pixel(px, py)[3] < 128) continue;
            const float x = tx - top.width / 2.0f + px + 0.5f, y = ty + top.height / 2.0f - py - 0.5f;
            const int fx = static_cast<int>(std::floor((x - ux) / scale + under.width / 2.0f)),
                      fy = static_cast<int>(std::floor((uy - y) / scale + under.height / 2.0f));
            if (fx < 0 || fy < 0 || fx >= under.width || fy >= under.height) continue;
            if (under.pixel(fx, fy)[3] >= 128) ++crossed;
        }
    return crossed;
}

TEST(AssetTree, SelectionFramesNeverCrossTheTagsBesideTheirItem) {
    // Each tag and the frame around the item it stands beside while that item is selected: the
    // factory's top row (upgrade hint left, unlock hint right; the frame pulses to 1.1) and the
    // build panel's cases with their built badges.
    struct Case {
        const char *tag, *frame;
        float tagX[3], tagY, frameX[3], frameY;
        std::vector<float> scales;
    };
    const Case cases[] = {
        {"factorylayer/uplevel.png",
         "factorylayer/case-0.png",
         {150, 490, 830},
         500,
         {305, 640, 980},
         480,
         {1.0f, 1.1f}},
        {"factorylayer/unlock.png",
         "factorylayer/case-0.png",
         {450, 785, 1125},
         500,
         {305, 640, 980},
         480,
         {1.0f, 1.1f}},
        {"gamelayer/tankbox/builded.png",
         "gamelayer/tankbox/case.png",
         {495, 695, 895},
         255,
         {440, 650, 860},
         235,
         {1.0f}},
    };
    for (const Case& c : cases) {
        mf::Image tag = decode(kRoot / c.tag), frame = decode(kRoot / c.frame);
        ASSERT_FALSE(tag.empty() || frame.empty()) << c.tag;
        for (int i = 0; i < 3; ++i)
            for (float scale : c.scales)
                EXPECT_EQ(pixelsCrossing(tag, c.tagX[i], c.tagY, frame, c.frameX[i], c.frameY, scale), 0)
                    << c.tag << " beside item " << i << " at frame scale " << scale;
    }
}
