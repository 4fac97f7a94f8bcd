// The software renderer's scaled copies: a picture cut by the frame's edge shows exactly the pixels
// the same picture shows uncut, whichever edges cut it; scaled copies show exactly what SDL's own copy
// shows, one after another in a frame.
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// One copy of the pattern: where it lands (frame pixels) and the colour it is drawn in.
struct Copy {
    float x, y, w, h;
    mf::Color4B color;
};

// The copies drawn in one frame by the engine's renderer.
mf::Image drawByRenderer(int frameW, int frameH, const std::vector<Copy>& copies) {
    auto renderer = mf::createOffscreenRenderer(frameW, frameH);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    const mf::TextureId tex = renderer->createTexture(pattern());
    static const int six[] = {0, 1, 2, 0, 2, 3};
    renderer->beginFrame(frameW, frameH, {90, 90, 90, 255});
    for (const Copy& c : copies) {
        const mf::Vertex quad[4] = {{c.x, c.y + c.h, 0, 1, c.color},
                                    {c.x + c.w, c.y + c.h, 1, 1, c.color},
                                    {c.x + c.w, c.y, 1, 0, c.color},
                                    {c.x, c.y, 0, 0, c.color}};
        renderer->drawTriangles(tex, quad, 4, six, 6);
    }
    mf::Image out;
    EXPECT_TRUE(renderer->readPixels(out));
    renderer->endFrame();
    return out;
}

// The same copies drawn by SDL's software renderer itself, each as one SDL_RenderCopyF.
mf::Image drawBySdl(int frameW, int frameH, const std::vector<Copy>& copies) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    const mf::Image img = pattern();
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    SDL_UpdateTexture(tex, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 90, 90, 90, 255);
    SDL_RenderClear(r);
    for (const Copy& c : copies) {
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, c.color.a);
        const SDL_FRect to{c.x, c.y, c.w, c.h};
        SDL_RenderCopyF(r, tex, nullptr, &to);
    }
    SDL_RenderFlush(r);
    mf::Image out;
    out.width = frameW;
    out.height = frameH;
    out.rgba.resize(size_t(frameW) * frameH * 4);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), frameW * 4);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return out;
}

TEST(SdlSoftwareDraw, ScaledCopiesShowWhatSdlsOwnCopiesShow) {
    const mf::Color4B white{255, 255, 255, 255}, tinted{255, 120, 40, 150};
    struct Case {
        const char* name;
        std::vector<Copy> copies;
    } cases[] = {
        {"enlarged", {{5, 7, 40, 40, white}}},
        {"enlarged unevenly, at a fraction of a pixel", {{3.6f, 2.2f, 37.5f, 21, white}}},
        {"shrunk", {{10, 10, 5, 6, white}}},
        {"tinted and partly transparent", {{4, 4, 48, 30, tinted}}},
        // The second copy reuses what the first one stretched into: none of it may show.
        {"a large then a smaller copy", {{0, 0, 56, 56, white}, {20, 20, 17, 13, tinted}}},
        {"a small then a larger copy", {{30, 30, 12, 12, tinted}, {2, 3, 50, 52, white}}},
        // After a scaled copy the picture still blends when drawn at its own size.
        {"scaled, then at its own size", {{0, 0, 40, 40, white}, {30, 30, 8, 8, white}}},
    };
    constexpr int kW = 60, kH = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mf::Image ours = drawByRenderer(kW, kH, c.copies);
        const mf::Image sdl = drawBySdl(kW, kH, c.copies);
        ASSERT_EQ(ours.rgba.size(), sdl.rgba.size());
        int differing = 0;
        std::string first;
        for (size_t i = 0; i < ours.rgba.size(); ++i)
            if (ours.rgba[i] != sdl.rgba[i] && differing++ == 0)
                first = "pixel (" + std::to_string(i / 4 % kW) + "," + std::to_string(i / 4 / kW) +
                        ") channel " + std::to_string(i % 4) + ": " + std::to_string(ours.rgba[i]) +
                        " against " + std::to_string(sdl.rgba[i]);
        EXPECT_EQ(differing, 0) << "first at " << first;
    }
}

} // namespace
