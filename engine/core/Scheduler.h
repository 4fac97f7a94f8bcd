// Frame-counted schedules and the running actions of all nodes, stepped by the Director.
#pragma once
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mf {

class Node;
class Action;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    // The frame being run; work added during frame F starts counting in frame F + 1.
    uint64_t currentFrame() const { return mFrame; }
    void beginFrame(uint64_t frame) { mFrame = frame; }

    // Per-frame update of a node (Node::update), in scheduling order.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Timers: fire after `intervalFrames` ticking frames, then repeatedly (or once).
    void schedule(Node* target, const std::string& key, int intervalFrames, float dtArg, bool once,
                  std::function<void(float)> fn);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);

    // Actions.
    void addAction(Node* target, Ref<Action> action);
    void removeAllActions(Node* target);
    void removeAction(Node* target, Action* action);
    size_t actionCount(const Node* target) const;

    // Phases of one frame, called by the Director in its documented order.
    void stepActions();
    void runUpdates();
    void runTimers();

    size_t timerCount() const;
    size_t updateCount() const;

  private:
    struct Timer;
    struct Update;
    struct ActionEntry;
    template <class V> static void compact(V& v);

    uint64_t mFrame = 0;
    std::vector<std::unique_ptr<Timer>> mTimers;
    std::vector<std::unique_ptr<Update>> mUpdates;
    std::vector<ActionEntry> mActions;
    bool mTimersDirty = false, mUpdatesDirty = false, mActionsDirty = false;
};

} // namespace mf
