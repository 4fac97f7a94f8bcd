// A window frame that draws exactly what the window already shows is not presented again; any change
// in what it draws, or a window that lost its picture, is; a screenshot still reads the frame.
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Everything one test frame draws. The cases copy it and change a single field, so a difference in
// presenting can be put down to that field.
struct Frame {
    int width = 64, height = 32;
    mf::Color4B clear{0, 0, 0, 255};
    bool textured = true;
    // A 16 by 16 square from (4, 12) to (20, 28), each corner given as position, place in the
    // texture and tint. White leaves the texture's colours as they are.
    mf::Vertex quad[4] = {{4, 28, 0, 1, {255, 255, 255, 255}},
                          {20, 28, 1, 1, {255, 255, 255, 255}},
                          {20, 12, 1, 0, {255, 255, 255, 255}},
                          {4, 12, 0, 0, {255, 255, 255, 255}}};
    bool fill = false;
};

class SdlPresent : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver when the video subsystem starts, so this must come first.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("present", 0, 0, 64, 32, 0);
        ASSERT_TRUE(window) << SDL_GetError();
        renderer = mf::createWindowRenderer(window, true);
        ASSERT_TRUE(renderer);
        mf::Image green;
        green.width = green.height = 2;
        // Four pixels of four bytes, all zero; the loop then sets green and alpha to 255 in each.
        green.rgba.assign(16, 0);
        for (int i = 0; i < 4; ++i)
            green.rgba[size_t(i) * 4 + 1] = green.rgba[size_t(i) * 4 + 3] = 255;
        texture = renderer->createTexture(green);
        // The same pixels under a second id, for the case where only the texture's identity
        // differs.
        other = renderer->createTexture(green);
    }
    void TearDown() override {
        // The renderer draws into the window, so it goes first. The window is tested for null
        // because TearDown also runs when SetUp stopped early.
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
    void draw(const Frame& f, mf::TextureId tex = 0) {
        // Two triangles sharing the diagonal from corner 0 to corner 2 make up the square.
        static const int six[] = {0, 1, 2, 0, 2, 3};
        renderer->beginFrame(f.width, f.height, f.clear);
        renderer->drawTriangles(f.textured ? (tex ? tex : texture) : 0, f.quad, 4, six, 6);
        if (f.fill) renderer->fillRect(40, 4, 8, 8, {255, 0, 0, 255});
    }
    // Draws and ends one frame and returns the running count of frames presented, so callers
    // compare two results instead of expecting a fixed number.
    int present(const Frame& f, mf::TextureId tex = 0) {
        draw(f, tex);
        renderer->endFrame();
        return mf::framesPresented(*renderer);
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<mf::Renderer> renderer;
    mf::TextureId texture = 0, other = 0;
};

TEST_F(SdlPresent, OnlyAFrameThatDrawsSomethingElseOrALostPictureIsPresented) {
    // change edits the frame; lost and otherTexture cover the two cases that a Frame cannot
    // express.
    struct Case {
        const char* name;
        std::function<void(Frame&)> change;
        bool presented;
        bool lost = false;
        bool otherTexture = false;
    } cases[] = {
        {"the same frame", [](Frame&) {}, false},
        {"a corner a pixel over", [](Frame& f) { f.quad[2].x += 1; }, true},
        {"a picture part moved", [](Frame& f) { f.quad[0].u = 0.5f; }, true},
        {"another tint", [](Frame& f) { f.quad[1].color.a = 128; }, true},
        {"another clear colour", [](Frame& f) { f.clear.b = 9; }, true},
        {"a filled rectangle added", [](Frame& f) { f.fill = true; }, true},
        {"untextured", [](Frame& f) { f.textured = false; }, true},
        {"a bigger frame", [](Frame& f) { f.width = 65; }, true},
        {"another texture with the same pixels", [](Frame&) {}, true, false, true},
        {"the window lost its picture", [](Frame&) {}, true, true},
    };
    const Frame base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the window back to the base frame, whatever the previous case left in it, before
        // the count is taken.
        present(base);
        const int before = present(base);
        Frame changed = base;
        c.change(changed);
        // Asked for after the base frames and just before the frame under test; any earlier, a
        // base frame would use it up.
        if (c.lost) mf::mustPresent(*renderer);
        EXPECT_EQ(present(changed, c.otherTexture ? other : 0), before + (c.presented ? 1 : 0));
    }
}

TEST_F(SdlPresent, AScreenshotOfAFrameNotPresentedAgainStillHasItsPixels) {
    const Frame f;
    present(f);
    // The same frame again, left open: the pixels are read before endFrame, where a repeated frame
    // is not presented.
    draw(f);
    mf::Image shot;
    ASSERT_TRUE(renderer->readPixels(shot));
    renderer->endFrame();
    ASSERT_EQ(shot.width, 64);
    // Point (10, 20) lies within the square, and (40, 8) below lies outside it; index 1 is the
    // green byte.
    const uint8_t* inside = shot.pixel(10, 20);
    EXPECT_EQ(inside[1], 255) << "the green quad";
    EXPECT_EQ(shot.pixel(40, 8)[1], 0) << "the cleared ground";
}

} // namespace
