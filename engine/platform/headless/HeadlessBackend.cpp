// The headless backend: no window, no sound card, frames back to back; draws only for screenshots.
#include "engine/platform/Backend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"

#include <chrono>

namespace mf {

namespace {

class HeadlessBackend : public Backend {
  public:
    bool open(const std::string&, int width, int height, std::string&) override {
        mWidth = width;
        mHeight = height;
        mServices.installCodecs();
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
        // The software renderer is made only when a frame is first asked for.
        if (!mServices.renderer()) mServices.installRenderer(createOffscreenRenderer(mWidth, mHeight));
        if (!mServices.renderer()) {
            error = "no software renderer available";
            return false;
        }
        if (!captureFrame(*mServices.renderer(), mWidth, mHeight, out)) {
            error = "rendering the frame failed";
            return false;
        }
        return true;
    }
    void idle(double) override {}

  private:
    int mWidth = 0, mHeight = 0; // set by open()
    OwnedRenderServices mServices;
};

} // namespace

std::unique_ptr<Backend> createHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace mf
