// Animated node files: a node tree whose sprites draw from sprite-frame atlases, plus named
// timelines ("D1", "D2", ...). The file layout is described in docs/animated-node-format.md.
#pragma once
#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mf {

struct AnimFileData; // parsed file, see engine/anim/AnimFile.h

// Plays named frame ranges of an animated node file on the node tree built from the same file.
// It is an action: run it on the animated node; it then pauses and resumes with that node.
class Timeline : public Action {
  public:
    explicit Timeline(std::shared_ptr<const AnimFileData> data);
    ~Timeline() override;
    // Shows the first frame of the range at once (or when the timeline starts on its node) and
    // advances one frame per step, from the next frame of the loop on, so every frame of the range
    // is on screen for one loop frame; a looping range wraps to its start after its last frame, a
    // once range stays on its last frame. Returns false (and changes nothing) for an unknown name.
    bool play(const std::string& animationName, bool loop);
    // Called in the step that shows the last frame of the playing range (each lap when looping).
    // It may play another range, replace itself, or remove the animated node.
    void setLastFrameCallFunc(std::function<void()> fn) { mLastFrame = std::move(fn); }
    bool isPlaying() const { return mPlaying; }
    const std::string& currentAnimation() const { return mAnimation; }
    int getCurrentFrame() const { return mFrame; }

    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    struct Binding; // one track resolved to its node
    void bind(Node* target);
    void show(); // the current frame is shown now; the next advance waits for the next loop frame
    void apply();
    // What every step reads first, together (see Node's fields).
    bool mLoop = false, mPlaying = false;
    int mStart = 0, mEnd = 0, mFrame = 0;
    unsigned long long mShownInFrame = 0;
    std::vector<Binding> mBindings;
    std::shared_ptr<const AnimFileData> mData;
    std::function<void()> mLastFrame;
    std::string mAnimation;
};

class AnimatedNodeLoader {
  public:
    // Builds the node tree of the file (its frame lists are loaded first if not yet cached).
    // A missing or malformed file logs one line and gives an empty node, so callers go on.
    static Ref<Node> createNode(const std::string& file);
    // A fresh timeline for the file; nullptr if the file cannot be read.
    static Ref<Timeline> createTimeline(const std::string& file);
    // Reads and parses the file and loads its frame lists now, so that the first node built from it
    // later reads nothing (a fault is logged now, once, as createNode would).
    static void loadAhead(const std::string& file);
    static void clearCache();
};

} // namespace mf
