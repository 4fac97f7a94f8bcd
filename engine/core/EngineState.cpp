// The owner of the engine's process-wide objects: creation in the order of EngineState::Part,
// destruction in reverse, the game's own singletons destroyed first.
#include "engine/core/EngineState.h"

#include <array>
#include <vector>

namespace mf {

namespace {

using Maker = std::unique_ptr<EnginePart> (*)();
// In the order of EngineState::Part.
constexpr std::array<Maker, static_cast<size_t>(EngineState::Part::Count)> kMakers = {
    makeLogPart,         makeClockPart,          makeRandomPart,
    makeSearchPathsPart, makeStorePart,          makeRenderServicesPart,
    makeBackendPart,     makeTextureCachePart,   makeSpriteFrameCachePart,
    makeFontCachePart,   makeAnimationCachePart, makeAudioPart,
    makeDirectorPart,    makeSoundEffectsPart,
};

std::unique_ptr<EngineState>& slot() {
    static std::unique_ptr<EngineState> s;
    return s;
}

} // namespace

struct EngineState::Impl {
    std::array<std::unique_ptr<EnginePart>, static_cast<size_t>(Part::Count)> parts;
    std::vector<std::pair<const void*, std::unique_ptr<EnginePart>>> held;
};

EngineState::EngineState() : mImpl(std::make_unique<Impl>()) {}

EngineState::~EngineState() {
    destroyAll();
}

EngineState& EngineState::instance() {
    auto& s = slot();
    if (!s) {
        s.reset(new EngineState());
        for (size_t i = 0; i < kMakers.size(); ++i)
            s->part(static_cast<Part>(i));
    }
    return *s;
}

EnginePart& EngineState::part(Part p) {
    auto& slotFor = mImpl->parts[static_cast<size_t>(p)];
    // A part asked for while a later one shuts down (or again after its own end) is simply made anew;
    // it goes with the rest of this state.
    if (!slotFor) slotFor = kMakers[static_cast<size_t>(p)]();
    return *slotFor;
}

EnginePart* EngineState::findHeld(const void* tag) {
    for (auto& [t, part] : mImpl->held)
        if (t == tag) return part.get();
    return nullptr;
}

void EngineState::addHeld(const void* tag, std::unique_ptr<EnginePart> part) {
    mImpl->held.emplace_back(tag, std::move(part));
}

void EngineState::destroyAll() {
    // The game's objects first, newest first; one made while another goes is destroyed in its turn.
    while (!mImpl->held.empty()) {
        mImpl->held.back().second->shutDown();
        auto last = std::move(mImpl->held.back());
        mImpl->held.pop_back();
    }
    for (size_t i = mImpl->parts.size(); i-- > 0;) {
        if (!mImpl->parts[i]) continue;
        mImpl->parts[i]->shutDown();
        mImpl->parts[i].reset();
        // Shutting down may have asked for a game object again (a scene's exit reading the progress).
        while (!mImpl->held.empty()) {
            auto last = std::move(mImpl->held.back());
            mImpl->held.pop_back();
        }
    }
}

void EngineState::reset() {
    auto& s = slot();
    if (!s) return;
    // The state stays reachable while its parts go, so a part's shut-down can still reach earlier ones.
    s->destroyAll();
    s.reset();
}

} // namespace mf
