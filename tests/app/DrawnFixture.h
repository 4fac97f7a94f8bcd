// A game fixture whose frames are really drawn, in the language of the test's parameter: the real picture
// decoder and TrueType renderer give the labels their sizes. With the design-pixel boxes its tests
// measure the screen with.
#pragma once
#include "app/GameApplication.h"
#include "engine/io/Language.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/DrawContext.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace mf::test {

struct Box {
    float x0, y0, x1, y1; // design pixels, y up
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    Box inset(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 - dx, y1 - dy}; }
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// Where a node's content stands on the screen.
inline Box worldBox(const mf::Node* n) {
    const mf::Transform t = n->worldTransform();
    const mf::Size s = n->getContentSize();
    const mf::Vec2 a = t.apply({0, 0}), b = t.apply({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

class DrawnFixture : public GameFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        mf::setGameLanguages(moatfallLanguages());
        decoder = mf::createImageDecoder();
        rasterizer = mf::createTextRasterizer();
        GameFixture::SetUp();
        mf::setLanguage(GetParam());
        auto& rs = mf::RenderServices::get();
        rs.decoder = decoder.get();
        rs.text = rasterizer.get();
    }
    void TearDown() override {
        mf::EngineState::reset(); // the engine goes before the services it uses
        auto& rs = mf::RenderServices::get();
        rs.decoder = nullptr;
        rs.text = nullptr;
    }
    void key(mf::KeyCode code, int after = 1) {
        mf::Director::getInstance().queueKey(code, true);
        mf::Director::getInstance().queueKey(code, false);
        step(after);
    }
    // Draws the frame, which also sizes the labels; false when no renderer could be made.
    bool drawFrame(mf::Image& shot) {
        auto renderer = mf::createOffscreenRenderer(1280, 720);
        return renderer && mf::captureFrame(*renderer, 1280, 720, shot);
    }

    std::unique_ptr<mf::ImageDecoder> decoder;
    std::unique_ptr<mf::TextRasterizer> rasterizer;
};

} // namespace mf::test
