// The process-wide drawing services and the registry that tells textures whether their renderer lives.
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"

#include <mutex>
#include <unordered_set>

namespace mf {

namespace {
uint64_t gNextSerial = 0;
// Never destroyed: textures held by caches that die at process exit still ask it.
std::unordered_set<uint64_t>& liveRenderers() {
    static auto* live = new std::unordered_set<uint64_t>();
    return *live;
}
} // namespace

// Renderers are made and dropped on the main thread only, so the registry needs no lock.
Renderer::Renderer() : mSerial(++gNextSerial) {
    liveRenderers().insert(mSerial);
}
Renderer::~Renderer() {
    liveRenderers().erase(mSerial);
}
bool Renderer::isAlive(uint64_t serial) {
    return liveRenderers().count(serial) != 0;
}

RenderServices& RenderServices::get() {
    static RenderServices services;
    return services;
}

ImageDecoder* RenderServices::decoderOrDefault() {
    if (ImageDecoder* d = get().decoder) return d;
    static std::once_flag once;
    static std::unique_ptr<ImageDecoder> fallback;
    std::call_once(once, [] { fallback = createImageDecoder(); });
    return fallback.get();
}

} // namespace mf
