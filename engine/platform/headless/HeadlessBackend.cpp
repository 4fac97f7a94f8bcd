// The headless backend: no window, no sound card, frames back to back; draws only for screenshots.
#include "engine/platform/Backend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"

#include <chrono>

namespace mf {

namespace {

class HeadlessBackend : public Backend {
public:
    ~HeadlessBackend() override {
        auto& rs = RenderServices::get();
        if (rs.renderer == mRenderer.get()) rs.renderer = nullptr;
        if (rs.decoder == mDecoder.get()) rs.decoder = nullptr;
        if (rs.text == mText.get()) rs.text = nullptr;
    }
    bool open(const std::string&, int width, int height, std::string&) override {
        mWidth = width;
        mHeight = height;
        mDecoder = createImageDecoder();
        mText = createTextRasterizer();
        auto& rs = RenderServices::get();
        rs.decoder = mDecoder.get();
        rs.text = mText.get();
        return true;
    }
    void pollEvents(std::vector<PlatformEvent>&) override {}
    bool realtime() const override { return false; }
    double seconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void present() override {}
    bool capture(Image& out, std::string& error) override {
        if (!mRenderer) {
            // The software renderer is made only when a frame is first asked for.
            mRenderer = createOffscreenRenderer(mWidth, mHeight);
            RenderServices::get().renderer = mRenderer.get();
        }
        if (!mRenderer) {
            error = "no software renderer available";
            return false;
        }
        if (!captureFrame(*mRenderer, mWidth, mHeight, out)) {
            error = "rendering the frame failed";
            return false;
        }
        return true;
    }
    void idle(double) override {}

private:
    int mWidth = 1280, mHeight = 720;
    std::unique_ptr<ImageDecoder> mDecoder;
    std::unique_ptr<TextRasterizer> mText;
    std::unique_ptr<Renderer> mRenderer;
};

} // namespace

std::unique_ptr<Backend> createHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

} // namespace mf
