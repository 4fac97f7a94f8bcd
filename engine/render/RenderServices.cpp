// The process-wide drawing services and the registry that tells textures whether their renderer lives.
#include "engine/core/EngineState.h"
#include "engine/render/DrawContext.h"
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

// The installed services and the built-in decoder made when none was installed.
struct RenderServicesPart : EnginePart {
    RenderServices services;
    std::once_flag fallbackOnce;
    std::shared_ptr<ImageDecoder> fallback;
};

std::unique_ptr<EnginePart> makeRenderServicesPart() {
    return std::make_unique<RenderServicesPart>();
}

namespace {
RenderServicesPart& servicesPart() {
    return EngineState::get<RenderServicesPart>(EngineState::Part::RenderServices);
}
} // namespace

RenderServices& RenderServices::get() {
    return servicesPart().services;
}

std::shared_ptr<ImageDecoder> RenderServices::decoderOrDefault() {
    RenderServicesPart& part = servicesPart();
    const RenderServices& rs = part.services;
    if (ImageDecoder* d = rs.decoder) {
        if (rs.decoderOwner.get() == d) return rs.decoderOwner;
        // Installed without sharing (a test's own decoder): its installer keeps it alive.
        return std::shared_ptr<ImageDecoder>(std::shared_ptr<ImageDecoder>(), d);
    }
    std::call_once(part.fallbackOnce, [&part] { part.fallback = createImageDecoder(); });
    return part.fallback;
}

} // namespace mf
