// The drawing services a backend owns: made, installed into RenderServices, and taken out again.
#include "engine/platform/Backend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/PictureLimits.h"

namespace mf {

OwnedRenderServices::~OwnedRenderServices() {
    release();
}

void OwnedRenderServices::release() {
    auto& rs = RenderServices::get();
    if (rs.renderer == mRenderer.get()) {
        rs.renderer = nullptr;
        setRendererTextureSide(0);
    }
    if (rs.decoder == mDecoder.get()) {
        rs.decoder = nullptr;
        rs.decoderOwner.reset();
    }
    if (rs.text == mText.get()) rs.text = nullptr;
    mRenderer.reset();
    mText.reset();
    mDecoder.reset();
}

void OwnedRenderServices::installCodecs() {
    mDecoder = createImageDecoder();
    mText = createTextRasterizer();
    RenderServices::get().decoder = mDecoder.get();
    RenderServices::get().decoderOwner = mDecoder;
    RenderServices::get().text = mText.get();
}

void OwnedRenderServices::installRenderer(std::unique_ptr<Renderer> renderer) {
    mRenderer = std::move(renderer);
    RenderServices::get().renderer = mRenderer.get();
    // Pictures are refused from their header when this renderer could not hold them as one texture.
    setRendererTextureSide(mRenderer ? mRenderer->maxTextureSide() : 0);
}

} // namespace mf
