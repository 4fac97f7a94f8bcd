// Test helpers for drawing: a temporary assets root with generated pictures, log capture, the real
// SDL services, and a renderer that records what it is asked to draw.
#pragma once
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "tests/TempDir.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mf::rendertest {

inline Image solid(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

inline bool near(const uint8_t* p, Color4B c, int tolerance = 12) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.b) <= tolerance;
}

// Every line the debug log receives while alive.
class LogLines {
  public:
    LogLines() {
        setLogSink([this](const std::string& line) {
            std::lock_guard lock(mMutex);
            mLines.push_back(line);
        });
    }
    ~LogLines() { setLogSink({}); }
    std::vector<std::string> lines() {
        std::lock_guard lock(mMutex);
        return mLines;
    }
    int count(const std::string& part) {
        int n = 0;
        for (auto& l : lines())
            n += l.find(part) != std::string::npos;
        return n;
    }

  private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// One batch handed to the renderer.
struct Batch {
    TextureId texture;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

class RecordingRenderer : public Renderer {
  public:
    TextureId createTexture(const Image& image) override {
        sizes[++next] = {image.width, image.height};
        ++uploads;
        return next;
    }
    void destroyTexture(TextureId id) override { sizes.erase(id); }
    void beginFrame(int, int, Color4B) override { batches.clear(); }
    void drawTriangles(TextureId texture, const Vertex* v, int n, const int* idx, int m) override {
        batches.push_back({texture, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + m)});
    }
    void fillRect(float, float, float, float, Color4B) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

    std::map<TextureId, std::pair<int, int>> sizes;
    std::vector<Batch> batches;
    TextureId next = 0;
    int uploads = 0;
};

// A fresh engine, a fresh assets root in a temporary folder, the real decoder and text services.
class RenderTest : public EngineFixture {
  protected:
    void SetUp() override {
        decoder = createImageDecoder();
        text = createTextRasterizer();
        install();
    }
    void TearDown() override {
        // The engine goes before the services it uses.
        EngineState::reset();
    }
    // A fresh engine with this test's assets root and services installed again.
    void restart() {
        restartEngine();
        install();
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    void writePicture(const std::string& name, const Image& img) {
        std::filesystem::create_directories((root / name).parent_path());
        std::string error;
        ASSERT_TRUE(writePng(img, path(name), error)) << error;
    }
    void writeText(const std::string& name, const std::string& body) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(path(name), std::ios::binary) << body;
    }
    // The system font the game ships, taken from the machine's CJK font.
    bool installSystemFont() {
        const char* src = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        if (!std::filesystem::exists(src)) return false;
        std::filesystem::create_directories(root / "fonts");
        std::filesystem::copy_file(src, root / "fonts/system.ttc",
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance().mainLoopStep();
    }

    mf::test::TempDir tmp{"mf-render"};
    const std::filesystem::path& root = tmp.path();
    std::unique_ptr<ImageDecoder> decoder;
    std::unique_ptr<TextRasterizer> text;

  private:
    void install() {
        FileUtils::getInstance().setAssetsRoot(root.string());
        auto& rs = RenderServices::get();
        rs.decoder = decoder.get();
        rs.text = text.get();
    }
};

} // namespace mf::rendertest
