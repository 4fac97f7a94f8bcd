// A software window frame that differs from the one on screen in a small part redraws and sends only
// the rectangles around what changed. What the display then shows (the last whole frame with each
// frame's rectangles laid over it) must be, byte for byte, the frame drawn whole.
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 160, kH = 96;
const mf::Color4B kWhite{255, 255, 255, 255};

// A picture whose every pixel differs; `soft` fades it out towards a disc's edge, so blended edges show.
mf::Image picture(int w, int h, bool soft) {
    mf::Image img;
    img.width = w, img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 11 + x * 3), p[2] = uint8_t((x ^ y) * 5);
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2;
            p[3] = soft ? uint8_t(d >= 1 ? 0 : std::min(255.0f, (1 - d) * 400)) : 255;
        }
    return img;
}

enum Tex { Ground, Sprite, Atlas, kTextures };

// One quad as DrawContext makes it: corners bottom-left, bottom-right, top-right, top-left (frame y
// down), turned by `degrees` about its centre; the texture rectangle in texture pixels.
struct Quad {
    Tex tex;
    float x, y, w, h;
    float sx = 0, sy = 0, sw = 0, sh = 0; // 0 width: the whole texture
    mf::Color4B color = kWhite;
    float degrees = 0;
    bool flipX = false;
};
// One drawTriangles call of one or more quads of one texture, or a filled rectangle.
struct Call {
    std::vector<Quad> quads;
    bool fill = false;
    float fx = 0, fy = 0, fw = 0, fh = 0;
    mf::Color4B fillColor{};
};
using Scene = std::vector<Call>;

const int kSizes[kTextures][2] = {{kW, kH}, {24, 24}, {64, 32}};

// The ground, then sprites that overlap one another: a translucent one over a soft one, a scaled part
// of the atlas, a turned part of the ground, a flipped copy, a translucent fill, a batch of a copy and a
// turned quad, a scaled picture reaching past the frame's edge, and a part of the atlas between its pixels.
Scene baseScene() {
    return {
        {{{Ground, 0, 0, kW, kH}}},
        {{{Sprite, 20, 20, 24, 24}}},
        {{{Sprite, 30, 26, 24, 24, 0, 0, 0, 0, {255, 255, 255, 140}}}},
        {{{Atlas, 60, 10, 48, 36, 32, 0, 32, 32}}},
        {{{Ground, 110, 50, 24, 24, 10, 10, 24, 24, kWhite, 30}}},
        {{{Sprite, 12, 60, 24, 24, 0, 0, 0, 0, {200, 180, 255, 255}, 0, true}}},
        {{}, true, 70, 60, 30, 20, {40, 200, 90, 120}},
        {{{Atlas, 120, 8, 32, 32, 0, 0, 32, 32}, {Atlas, 128, 20, 20, 20, 32, 0, 32, 32, kWhite, 15}}},
        {{{Atlas, -20, 70, 90, 45, 0, 0, 64, 32, {255, 255, 255, 200}}}},
        {{{Atlas, 100, 84, 40, 10, 20.5f, 4.25f, 30, 8}}},
    };
}

class SdlChangedPart : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (Side& side : sides) {
            side.window = SDL_CreateWindow("changed part", 0, 0, kW, kH, 0);
            ASSERT_TRUE(side.window) << SDL_GetError();
            side.renderer = mf::createWindowRenderer(side.window, true);
            ASSERT_TRUE(side.renderer);
            for (int t = 0; t < kTextures; ++t)
                side.textures[t] =
                    side.renderer->createTexture(picture(kSizes[t][0], kSizes[t][1], t != Ground));
        }
    }
    void TearDown() override {
        for (Side& side : sides) {
            side.renderer.reset();
            if (side.window) SDL_DestroyWindow(side.window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }

    struct Side {
        SDL_Window* window = nullptr;
        std::unique_ptr<mf::Renderer> renderer;
        mf::TextureId textures[kTextures] = {};
    };
    Side sides[2]; // [0] presents what changed, [1] every frame whole

    static void draw(Side& side, const Scene& scene) {
        side.renderer->beginFrame(kW, kH, {10, 20, 30, 255});
        for (const Call& call : scene) {
            if (call.fill) {
                side.renderer->fillRect(call.fx, call.fy, call.fw, call.fh, call.fillColor);
                continue;
            }
            std::vector<mf::Vertex> vertices;
            std::vector<int> indices;
            for (const Quad& q : call.quads) {
                const float tw = float(kSizes[q.tex][0]), th = float(kSizes[q.tex][1]);
                float u0 = q.sw ? q.sx / tw : 0, u1 = q.sw ? (q.sx + q.sw) / tw : 1;
                const float v0 = q.sh ? q.sy / th : 0, v1 = q.sh ? (q.sy + q.sh) / th : 1;
                if (q.flipX) std::swap(u0, u1);
                const float cx = q.x + q.w / 2, cy = q.y + q.h / 2;
                const float c = std::cos(q.degrees * 3.14159265f / 180),
                            s = std::sin(q.degrees * 3.14159265f / 180);
                const float corners[4][4] = {{q.x, q.y + q.h, u0, v1},
                                             {q.x + q.w, q.y + q.h, u1, v1},
                                             {q.x + q.w, q.y, u1, v0},
                                             {q.x, q.y, u0, v0}};
                const int first = int(vertices.size());
                for (const auto& k : corners) {
                    const float dx = k[0] - cx, dy = k[1] - cy;
                    const float x = q.degrees ? cx + dx * c - dy * s : k[0];
                    const float y = q.degrees ? cy + dx * s + dy * c : k[1];
                    vertices.push_back({x, y, k[2], k[3], q.color});
                }
                for (int i : {0, 1, 2, 0, 2, 3})
                    indices.push_back(first + i);
            }
            side.renderer->drawTriangles(side.textures[call.quads[0].tex], vertices.data(),
                                         int(vertices.size()), indices.data(), int(indices.size()));
        }
    }

    // The window surface's bytes.
    static std::vector<uint8_t> surfaceBytes(SDL_Window* window) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        std::vector<uint8_t> bytes(size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&bytes[size_t(y) * kW * 4], static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                        size_t(kW) * 4);
        return bytes;
    }

    // What the display shows of the first side: each present's rectangles copied from its surface.
    std::vector<uint8_t> screen = std::vector<uint8_t>(size_t(kW) * kH * 4, 0);
    int updated = 0; // pixels the last present of the first side sent

    void present(const Scene& scene, bool screenshot = false) {
        for (int i = 0; i < 2; ++i) {
            if (i == 1) mf::mustPresent(*sides[1].renderer);
            draw(sides[i], scene);
            mf::Image shot;
            if (screenshot) {
                ASSERT_TRUE(sides[i].renderer->readPixels(shot));
            }
            sides[i].renderer->endFrame();
        }
        const std::vector<uint8_t> drawn = surfaceBytes(sides[0].window);
        updated = 0;
        for (const mf::Rect& r : mf::rectsPresented(*sides[0].renderer)) {
            updated += int(r.size.width * r.size.height);
            for (int y = int(r.minY()); y < int(r.maxY()); ++y)
                std::memcpy(&screen[(size_t(y) * kW + size_t(r.minX())) * 4],
                            &drawn[(size_t(y) * kW + size_t(r.minX())) * 4], size_t(r.size.width) * 4);
        }
    }

    // The first pixel where the display differs from the frame drawn whole, or "" when none does.
    std::string firstDifference() {
        const std::vector<uint8_t> whole = surfaceBytes(sides[1].window);
        for (size_t i = 0; i < whole.size(); ++i)
            if (screen[i] != whole[i])
                return "pixel (" + std::to_string(i / 4 % kW) + ", " + std::to_string(i / 4 / kW) +
                       ") byte " + std::to_string(i % 4) + ": " + std::to_string(screen[i]) + " shown, " +
                       std::to_string(whole[i]) + " drawn whole";
        return "";
    }
};

TEST_F(SdlChangedPart, TheDisplayShowsEachFrameAsDrawnWhole) {
    enum Sent { Part, Whole, Nothing };
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
        Sent sent;
        bool screenshot = false;
    } steps[] = {
        {"the first frame", [](Scene&) {}, Whole},
        {"a soft sprite a whole pixel over, under a translucent one", [](Scene& s) { s[1].quads[0].x += 1; },
         Part},
        {"a fraction of a pixel over", [](Scene& s) { s[1].quads[0].x += 0.5f, s[1].quads[0].y -= 0.25f; },
         Part},
        {"the translucent one tinted",
         [](Scene& s) {
             s[2].quads[0].color = {255, 90, 90, 200};
         },
         Part},
        {"moved under the scaled part of the atlas",
         [](Scene& s) { s[2].quads[0].x = 52, s[2].quads[0].y = 14; }, Part},
        {"the scaled part grows", [](Scene& s) { s[3].quads[0].w += 3, s[3].quads[0].h += 2; }, Part},
        {"a sprite under the turned quad",
         [](Scene& s) {
             s.insert(s.begin() + 4, Call{{{Sprite, 104, 58, 24, 24}}});
         },
         Part},
        {"the turned quad turns", [](Scene& s) { s[5].quads[0].degrees = 33; }, Part},
        {"beside the flipped copy", [](Scene& s) { s[4].quads[0].x = 28, s[4].quads[0].y = 66; }, Part},
        {"the fill moves, over the picture past the edge", [](Scene& s) { s[7].fx = 4, s[7].fy = 80; }, Part},
        {"in the batch of a copy and a turned quad", [](Scene& s) { s[8].quads[0].y += 2; }, Part},
        {"two changes far apart", [](Scene& s) { s[1].quads[0].x -= 3, s[8].quads[1].degrees = 40; }, Part},
        {"two overlapping sprites swap places in the order", [](Scene& s) { std::swap(s[1], s[2]); }, Part},
        {"a sprite goes", [](Scene& s) { s.erase(s.begin() + 4); }, Part},
        {"over the part between pixels", [](Scene& s) { s[1].quads[0].x = 92, s[1].quads[0].y = 76; }, Part},
        {"the same frame", [](Scene&) {}, Nothing},
        {"a sprite moves outside the frame",
         [](Scene& s) {
             s.push_back(Call{{{Sprite, 200, 10, 24, 24}}});
         },
         Nothing},
        {"the picture past the edge moves",
         [](Scene& s) {
             s.back().quads[0].x = 230;
             s[8].quads[0].x -= 2;
         },
         Part},
        {"a screenshot", [](Scene& s) { s[1].quads[0].x += 1; }, Whole, true},
        {"the ground moves", [](Scene& s) { s[0].quads[0].x = -1; }, Whole},
        {"after the large change", [](Scene& s) { s[3].quads[0].x -= 1; }, Part},
        // As SDL draws it, only the part inside the picture, stretched over the whole place.
        {"a part reaching past its picture's edge",
         [](Scene& s) {
             s.push_back(Call{{{Atlas, 20, 30, 30, 20, 48, 16, 30, 20}}});
         },
         Part},
        {"a sprite moves over a corner of it", [](Scene& s) { s[1].quads[0].x = 40, s[1].quads[0].y = 40; },
         Part},
    };
    Scene scene = baseScene();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(scene);
        present(scene, step.screenshot);
        EXPECT_EQ(firstDifference(), "");
        if (step.sent == Whole) {
            EXPECT_EQ(updated, kW * kH);
        }
        if (step.sent == Part) {
            EXPECT_GT(updated, 0);
            EXPECT_LT(updated, kW * kH / 2);
        }
        if (step.sent == Nothing) {
            EXPECT_EQ(updated, 0);
        }
    }
}

// A window that lost its picture (uncovered, resized) gets the whole next frame, however little changed.
TEST_F(SdlChangedPart, AWindowThatLostItsPictureGetsTheWholeFrame) {
    Scene scene = baseScene();
    present(scene);
    scene[1].quads[0].x += 1;
    mf::mustPresent(*sides[0].renderer);
    present(scene);
    EXPECT_EQ(updated, kW * kH);
    EXPECT_EQ(firstDifference(), "");
}

// Many small changes of the kinds a game's frames make, chosen at random (a fixed seed, so a failure
// repeats): each frame shown must still be the frame drawn whole. Fractional and negative places,
// scaled, turned and flipped quads, fills and overlaps meet here in combinations no list by hand holds,
// and some quads show a part reaching past their picture's edge, as the frames of an atlas do when a
// small placeholder stands in for its missing picture.
TEST_F(SdlChangedPart, RandomChangesShowEachFrameAsDrawnWhole) {
    uint32_t state = 1;
    auto next = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    };
    auto place = [&](int lo, int hi) { return float(lo + next(hi - lo)) + float(next(4)) * 0.25f; };
    auto randomQuad = [&](Tex tex) {
        Quad q{tex, place(-30, kW), place(-30, kH), 0, 0};
        q.w = float(4 + next(60)) + (next(2) ? 0.5f : 0), q.h = float(4 + next(40)) + (next(3) ? 0 : 0.75f);
        if (next(2)) {
            const int tw = kSizes[tex][0], th = kSizes[tex][1];
            const bool past = next(4) == 0;
            q.sx = float(next(past ? tw : tw / 2)), q.sy = float(next(past ? th : th / 2));
            q.sw = float(1 + next(past ? tw : tw - int(q.sx))),
            q.sh = float(1 + next(past ? th : th - int(q.sy)));
        }
        if (next(3) == 0) q.color = {uint8_t(next(256)), uint8_t(next(256)), 255, uint8_t(40 + next(216))};
        if (next(4) == 0) q.degrees = float(next(360));
        if (next(5) == 0) q.flipX = true;
        return q;
    };
    auto randomCall = [&]() {
        if (next(6) == 0)
            return Call{{},
                        true,
                        place(-10, kW),
                        place(-10, kH),
                        place(0, 40),
                        place(0, 30),
                        {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256))}};
        const Tex tex = Tex(1 + next(2));
        Call call{{randomQuad(tex)}};
        if (next(3) == 0) call.quads.push_back(randomQuad(tex));
        return call;
    };
    Scene scene = baseScene();
    for (int i = 0; i < 8; ++i)
        scene.push_back(randomCall());
    present(scene);
    int parts = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const size_t at = 1 + size_t(next(int(scene.size()) - 1));
        Call& call = scene[at];
        switch (next(6)) {
        case 0: // a move, often by less than a pixel
            if (call.fill) {
                call.fx += float(next(5) - 2) * 0.5f, call.fy += float(next(5) - 2);
            } else {
                Quad& q = call.quads[size_t(next(int(call.quads.size())))];
                q.x += float(next(9) - 4) * 0.5f, q.y += float(next(9) - 4) * 0.25f;
            }
            break;
        case 1: // a change of tint, size or turn
            if (call.fill)
                call.fillColor.a = uint8_t(next(256));
            else if (next(2))
                call.quads[0].color.a = uint8_t(next(256));
            else if (next(2))
                call.quads[0].w += 1.5f;
            else
                call.quads[0].degrees += 7;
            break;
        case 2:
            scene.insert(scene.begin() + std::ptrdiff_t(at), randomCall());
            break;
        case 3:
            if (scene.size() > 4) scene.erase(scene.begin() + std::ptrdiff_t(at));
            break;
        case 4: // two neighbours change places in the order
            if (at + 1 < scene.size()) std::swap(scene[at], scene[at + 1]);
            break;
        default: // nothing changes this frame
            break;
        }
        present(scene, next(40) == 0);
        if (updated > 0 && updated < kW * kH) ++parts;
        ASSERT_EQ(firstDifference(), "");
    }
    // Most frames sent only a part: the comparison above was of the part's drawing.
    EXPECT_GT(parts, 200);
}

} // namespace
