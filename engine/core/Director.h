// The scene runner: fixed-step frame loop, scenes, design resolution, key delivery.
//
// Order of work inside one frame (Director::mainLoopStep), the one place it is defined:
//   1. a scene replaced during the previous frame becomes the running scene (old one exits)
//   2. key events queued for this frame are delivered, in the order they were queued, to the layers
//      that took keys when the frame began (and still do)
//   3. actions step (their call-backs run here), in the order they were started
//   4. per-frame updates run, in the order they were scheduled
//   5. interval and one-shot timers fire, in the order they were scheduled
//   6. engine frame hooks run (asynchronous texture loads report back here)
// Drawing, when a frame is shown or captured, happens after step 6.
// Work added during frame F (a schedule, an action) first counts in frame F + 1, so a 3.0 s
// schedule fires on every 180th frame after it was made and a 1.0 s move ends on its 60th frame.
#pragma once
#include "engine/core/EngineState.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mf {

class DrawContext;

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder };

// The drawing view: a named surface of a frame size showing the design area.
class View : public RefCounted {
  public:
    static Ref<View> create(std::string name) { return Ref<View>(new View(std::move(name))); }
    // Frame and design area start at the game's design size.
    explicit View(std::string name)
        : mName(std::move(name)), mFrameSize(gameInfo().designSize), mDesign(gameInfo().designSize) {}
    const std::string& getName() const { return mName; }
    void setFrameSize(float w, float h) { mFrameSize = {w, h}; }
    Size getFrameSize() const { return mFrameSize; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return mDesign; }
    ResolutionPolicy getResolutionPolicy() const { return mPolicy; }
    // A margin, in percent of the frame on every side, that the design area stays inside (televisions
    // that cut off the picture's edges); black shows there.
    void setOverscanPercent(float percent) { mOverscan = percent; }
    float getOverscanPercent() const { return mOverscan; }
    // Where the design area lands on the frame: uniform scale and letterbox offset (show-all), inside
    // the overscan margin.
    struct Viewport {
        float scale = 1, x = 0, y = 0, width = 0, height = 0;
    };
    Viewport viewport() const { return viewportFor(mFrameSize.width, mFrameSize.height); }
    // The same for a frame of another size (a screenshot, a window between resizes).
    Viewport viewportFor(float frameWidth, float frameHeight) const;

  private:
    std::string mName;
    Size mFrameSize;
    Size mDesign;
    ResolutionPolicy mPolicy = ResolutionPolicy::ShowAll;
    float mOverscan = 0;
};

class Director {
  public:
    // Owned by EngineState, which drops the running scene, schedules and queued input at its reset.
    static Director& getInstance();

    Scheduler& getScheduler() { return mScheduler; }

    // The view takes the platform's frame size (the window's, or the design size headless).
    void setView(Ref<View> view) {
        mView = std::move(view);
        if (mView) mView->setFrameSize(mPlatformFrame.width, mPlatformFrame.height);
    }
    void setPlatformFrameSize(Size s) { mPlatformFrame = s; }
    View* getView() const { return mView.get(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setContentScaleFactor(float f) { mContentScale = f; }
    float getContentScaleFactor() const { return mContentScale; }
    void setAnimationInterval(double seconds) { mInterval = seconds; }
    double getAnimationInterval() const { return mInterval; }

    void runWithScene(Ref<Scene> scene);
    // Replaces the running scene at once (no transition): it takes over at the start of the next frame.
    // A second replacement before then wins; the first scene is released without ever running.
    void replaceScene(Ref<Scene> scene);
    Scene* getRunningScene() const { return mRunning.get(); }
    // The scene that takes over at the start of the next frame, if any.
    Scene* getPendingScene() const { return mPending.get(); }
    void end() { mEnded = true; }
    bool isEnded() const { return mEnded; }

    // Background and foreground: while stopped no frame runs, and no missed time is caught up.
    void stopAnimation() { mAnimating = false; }
    void startAnimation() { mAnimating = true; }
    bool isAnimating() const { return mAnimating; }

    // Input: events queued now are delivered at the start of the next frame.
    void queueKey(KeyCode code, bool pressed) { mKeyQueue.push_back({code, pressed}); }
    void registerKeyboard(Layer* layer);
    void unregisterKeyboard(Layer* layer);
    // True when a running layer would get the next key event.
    bool takesKeys() const;

    // One fixed step of 1/60 s of game time.
    void mainLoopStep();
    // Frames run so far; the first frame is 1.
    uint64_t frameCount() const { return mFrame; }
    void drawScene(DrawContext& ctx);

    // Engine services that belong to no node (the texture cache's hand-back) run as the last step of
    // every frame. Registered once per process; they survive the engine's reset.
    static void addFrameEndHook(std::function<void()> fn);

  private:
    friend struct DirectorPart;
    Director() : mPlatformFrame(gameInfo().designSize) {}
    // The running and pending scenes exit while the scheduler they unregister from still exists.
    void dropScenes();
    void applyPendingScene();
    void deliverKeys();

    Scheduler mScheduler;
    Ref<View> mView;
    Size mPlatformFrame;
    Ref<Scene> mRunning;
    Ref<Scene> mPending;
    std::vector<KeyEvent> mKeyQueue;
    std::vector<Layer*> mKeyboardLayers;
    uint64_t mFrame = 0;
    double mInterval = 1.0 / 60.0;
    float mContentScale = 1.0f;
    bool mAnimating = true;
    bool mEnded = false;
};

} // namespace mf
