// The Director: runs one fixed step at a time in the order documented in Director.h.
#include "engine/core/Director.h"

#include <algorithm>
#include <memory>

namespace mf {

namespace {
std::vector<std::function<void()>>& frameEndHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void Director::addFrameEndHook(std::function<void()> fn) {
    frameEndHooks().push_back(std::move(fn));
}

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    mDesign = {w, h};
    mPolicy = policy;
}

// The one place that maps the design area onto a frame.
View::Viewport View::viewportFor(float frameWidth, float frameHeight) const {
    Viewport v;
    if (mDesign.width <= 0 || mDesign.height <= 0) return v;
    const float keep = 1 - 2 * mOverscan / 100;
    const float innerW = frameWidth * keep, innerH = frameHeight * keep;
    const float sx = innerW / mDesign.width, sy = innerH / mDesign.height;
    v.scale = mPolicy == ResolutionPolicy::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    v.width = mDesign.width * v.scale;
    v.height = mDesign.height * v.scale;
    v.x = (frameWidth - v.width) / 2;
    v.y = (frameHeight - v.height) / 2;
    return v;
}

struct DirectorPart : EnginePart {
    std::unique_ptr<Director> director{new Director()};
    void shutDown() override { director->dropScenes(); }
};

std::unique_ptr<EnginePart> makeDirectorPart() {
    return std::make_unique<DirectorPart>();
}

Director& Director::getInstance() {
    return *EngineState::get<DirectorPart>(EngineState::Part::Director).director;
}

void Director::dropScenes() {
    mPending.reset();
    if (mRunning) {
        mRunning->onExit();
        mRunning->cleanup();
        mRunning.reset();
    }
}

Size Director::getVisibleSize() const {
    return mView ? mView->getDesignResolutionSize() : gameInfo().designSize;
}

void Director::runWithScene(Ref<Scene> scene) {
    if (mRunning) {
        replaceScene(std::move(scene));
        return;
    }
    mRunning = std::move(scene);
    if (mRunning) mRunning->onEnter();
}

void Director::replaceScene(Ref<Scene> scene) {
    mPending = std::move(scene);
}

void Director::applyPendingScene() {
    if (!mPending) return;
    Ref<Scene> old = std::move(mRunning);
    mRunning = std::move(mPending);
    if (old) {
        old->onExit();
        old->cleanup();
    }
    old.reset(); // the old scene and its layers are released here
    mRunning->onEnter();
}

void Director::registerKeyboard(Layer* layer) {
    if (std::find(mKeyboardLayers.begin(), mKeyboardLayers.end(), layer) == mKeyboardLayers.end())
        mKeyboardLayers.push_back(layer);
}

void Director::unregisterKeyboard(Layer* layer) {
    mKeyboardLayers.erase(std::remove(mKeyboardLayers.begin(), mKeyboardLayers.end(), layer),
                          mKeyboardLayers.end());
}

bool Director::takesKeys() const {
    return std::any_of(mKeyboardLayers.begin(), mKeyboardLayers.end(),
                       [](Layer* l) { return l->isRunning() && l->isKeyboardEnabled(); });
}

void Director::deliverKeys() {
    if (mKeyQueue.empty()) return; // most frames: nothing to hand out, no layers to hold
    std::vector<KeyEvent> events;
    events.swap(mKeyQueue);
    // The keys of one frame were pressed before anything they cause: they go to the layers that took
    // keys when the frame began. A layer switched off meanwhile gets no more of them; one switched on
    // (the screen a key just handed over to) gets the next frame's. Held, so handlers may remove layers.
    const std::vector<Ref<Layer>> targets(mKeyboardLayers.begin(), mKeyboardLayers.end());
    for (KeyEvent ev : events) {
        for (auto& layer : targets) {
            if (!layer->isRunning() || !layer->isKeyboardEnabled()) continue;
            if (ev.pressed)
                layer->onKeyPressed(ev.code, &ev);
            else
                layer->onKeyReleased(ev.code, &ev);
        }
    }
}

void Director::mainLoopStep() {
    if (mEnded) return;
    ++mFrame;
    mScheduler.beginFrame(mFrame);
    applyPendingScene();
    deliverKeys();
    mScheduler.stepActions();
    mScheduler.runUpdates();
    mScheduler.runTimers();
    for (size_t i = 0; i < frameEndHooks().size(); ++i)
        frameEndHooks()[i]();
}

void Director::drawScene(DrawContext& ctx) {
    if (mRunning) mRunning->visit(ctx, Transform{});
}

} // namespace mf
