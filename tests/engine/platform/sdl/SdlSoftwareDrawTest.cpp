// The software renderer's scaled copies: a picture cut by the frame's edge shows exactly the pixels
// the same picture shows uncut, whichever edges cut it.
#include "engine/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// An 8 x 8 picture whose every pixel differs, half of them partly transparent.
mf::Image pattern() {
    mf::Image img;
    img.width = img.height = 8;
    img.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &img.rgba[size_t(y * 8 + x) * 4];
            p[0] = uint8_t(x * 32), p[1] = uint8_t(y * 32), p[2] = uint8_t((x + y) * 16);
            p[3] = (x + y) % 2 ? 255 : 160;
        }
    return img;
}

// The picture drawn scaled to side x side with its top-left corner at (x, y) on a grey frame.
mf::Image draw(int frameW, int frameH, float x, float y, float side) {
    auto renderer = mf::createOffscreenRenderer(frameW, frameH);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    const mf::TextureId tex = renderer->createTexture(pattern());
    const mf::Color4B white{255, 255, 255, 255};
    const mf::Vertex quad[4] = {{x, y + side, 0, 1, white},
                                {x + side, y + side, 1, 1, white},
                                {x + side, y, 1, 0, white},
                                {x, y, 0, 0, white}};
    static const int six[] = {0, 1, 2, 0, 2, 3};
    renderer->beginFrame(frameW, frameH, {90, 90, 90, 255});
    renderer->drawTriangles(tex, quad, 4, six, 6);
    mf::Image out;
    EXPECT_TRUE(renderer->readPixels(out));
    renderer->endFrame();
    return out;
}

TEST(SdlSoftwareDraw, APictureCutByTheFrameShowsWhatItShowsUncut) {
    struct Case {
        const char* name;
        float x, y, side;
        int tolerance; // whole frame pixels per source pixel: none; else the filter's rounding
    } cases[] = {
        {"cut on the left and top", -25, -15, 80, 0},
        {"cut on the right and bottom", 20, 30, 80, 0},
        {"wider than the frame", -10, -5, 80, 0},
        {"a fraction of a pixel off and cut on the right", 23.5f, 12, 50, 8},
        {"shrunk and cut", -2, -3, 6, 8},
    };
    constexpr int kW = 60, kH = 60, kMargin = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mf::Image cut = draw(kW, kH, c.x, c.y, c.side);
        // The same picture well inside a bigger frame, read back where the small frame lies.
        const mf::Image whole =
            draw(kW + 2 * kMargin, kH + 2 * kMargin, c.x + kMargin, c.y + kMargin, c.side);
        ASSERT_EQ(cut.width, kW);
        ASSERT_EQ(whole.width, kW + 2 * kMargin);
        int most = 0;
        std::string where;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int a = cut.rgba[size_t(y * kW + x) * 4 + k];
                    const int b = whole.rgba[size_t((y + kMargin) * whole.width + x + kMargin) * 4 + k];
                    if (std::abs(a - b) <= most) continue;
                    most = std::abs(a - b);
                    where = "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                            std::to_string(k) + ": " + std::to_string(a) + " against " + std::to_string(b);
                }
        EXPECT_LE(most, c.tolerance) << "most at " << where;
    }
}

} // namespace
