// Schedules and actions counted in frames; entries made during a frame start in the next one.
#include "engine/core/Scheduler.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace mf {

// Runs the per-frame work of nodes from three lists: actions, updates and timers. Each run method
// walks its list by index up to the size it had at the start, passing over entries that are dead,
// made this frame or whose target is not ticking. Removal only marks an entry dead and sets the
// list's dirty flag; the erase waits until the walk is over, so call-backs may add and remove
// entries meanwhile. Targets are raw pointers, so a node's entries must be marked dead before the
// node is destroyed.
struct Scheduler::Timer {
    Node* target;
    std::string key;
    int interval;
    float dtArg;
    bool once;
    std::function<void(float)> fn;
    uint64_t madeIn;
    int elapsed = 0;
    bool dead = false;
};

struct Scheduler::Update {
    Node* target;
    uint64_t madeIn;
    bool dead = false;
};

struct Scheduler::ActionEntry {
    Node* target;
    Ref<Action> action;
    uint64_t madeIn;
    bool started = false;
    bool dead = false;
};

// Defined here because the entry structs are complete only in this file, and destroying the
// unique_ptr lists needs complete types.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Frees the dead entries and keeps the order of the rest. Must not run while a loop still holds an
// entry pointer.
template <class V> void Scheduler::compact(V& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e->dead; }), v.end());
}

void Scheduler::scheduleUpdate(Node* target) {
    // A dead entry does not count, so unscheduling and scheduling again in one frame makes a new
    // entry at the end of the order.
    if (isUpdateScheduled(target)) return;
    mUpdates.push_back(std::make_unique<Update>(Update{target, mFrame}));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : mUpdates)
        if (u->target == target && !u->dead) u->dead = mUpdatesDirty = true;
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(mUpdates.begin(), mUpdates.end(),
                       [&](auto& u) { return u->target == target && !u->dead; });
}

// One live timer per target and key. With 5 frames counted, rescheduling to an interval of 3 fires
// at the next counted frame, since 6 >= 3.
void Scheduler::schedule(Node* target, const std::string& key, int intervalFrames, float dtArg, bool once,
                         std::function<void(float)> fn) {
    for (auto& t : mTimers) {
        if (t->dead || t->target != target || t->key != key) continue;
        // Already scheduled: only the interval and call-back change; the time counted so far stays.
        t->interval = std::max(1, intervalFrames);
        t->dtArg = dtArg;
        t->once = once;
        t->fn = std::move(fn);
        return;
    }
    mTimers.push_back(std::make_unique<Timer>(
        Timer{target, key, std::max(1, intervalFrames), dtArg, once, std::move(fn), mFrame}));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : mTimers)
        if (!t->dead && t->target == target && t->key == key) t->dead = mTimersDirty = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(mTimers.begin(), mTimers.end(),
                       [&](auto& t) { return !t->dead && t->target == target && t->key == key; });
}

// Ends the node's timers only; its update and its actions stay.
void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : mTimers)
        if (!t->dead && t->target == target) t->dead = mTimersDirty = true;
}

size_t Scheduler::timerCount() const {
    return std::count_if(mTimers.begin(), mTimers.end(), [](auto& t) { return !t->dead; });
}

size_t Scheduler::updateCount() const {
    return std::count_if(mUpdates.begin(), mUpdates.end(), [](auto& u) { return !u->dead; });
}

void Scheduler::addAction(Node* target, Ref<Action> action) {
    mActions.push_back(std::make_unique<ActionEntry>(ActionEntry{target, std::move(action), mFrame}));
}

void Scheduler::removeAllActions(Node* target) {
    for (auto& a : mActions)
        if (!a->dead && a->target == target) {
            // Marked before stop(), so a removal made from inside stop() passes over this entry.
            a->dead = mActionsDirty = true;
            a->action->stop();
        }
}

void Scheduler::removeAction(Node* target, Action* action) {
    for (auto& a : mActions)
        if (!a->dead && a->target == target && a->action.get() == action) {
            a->dead = mActionsDirty = true;
            a->action->stop();
        }
}

size_t Scheduler::actionCount(const Node* target) const {
    return std::count_if(mActions.begin(), mActions.end(),
                         [&](auto& a) { return !a->dead && a->target == target; });
}

void Scheduler::stepActions() {
    // Entries appended during the loop were made this frame and are skipped by madeIn.
    size_t n = mActions.size();
    for (size_t i = 0; i < n; ++i) {
        // Entries live on the heap, so this pointer survives growth of the vector during the step.
        ActionEntry* e = mActions[i].get();
        if (e->dead || e->madeIn >= mFrame || !e->target->isTicking()) continue;
        // The step may drop the last other handle to the node or the action; these keep both alive
        // to the end of the pass.
        Ref<Node> keepNode(e->target);
        Ref<Action> keepAction(e->action);
        if (!e->started) {
            e->started = true;
            e->action->startWithTarget(e->target);
        }
        e->action->step();
        // If the step removed this action, the removal has already called stop(), so it is not
        // called again.
        if (!e->dead && e->action->isDone()) {
            e->dead = mActionsDirty = true;
            e->action->stop();
        }
    }
    if (mActionsDirty) {
        compact(mActions);
        mActionsDirty = false;
    }
}

void Scheduler::runUpdates() {
    size_t n = mUpdates.size();
    for (size_t i = 0; i < n; ++i) {
        Update* u = mUpdates[i].get();
        if (u->dead || u->madeIn >= mFrame || !u->target->isTicking()) continue;
        Ref<Node> keep(u->target);
        // A fixed step, whatever time really passed.
        u->target->update(1.0f / 60.0f);
    }
    if (mUpdatesDirty) {
        compact(mUpdates);
        mUpdatesDirty = false;
    }
}

void Scheduler::runTimers() {
    size_t n = mTimers.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = mTimers[i].get();
        if (t->dead || t->madeIn >= mFrame || !t->target->isTicking()) continue;
        // Made in frame 10 with interval 3, a timer on a ticking node counts in 11 and 12, fires
        // in 13 and next in 16. Frames without ticking are not counted.
        if (++t->elapsed < t->interval) continue;
        t->elapsed = 0;
        // Dead before the call, so the call-back finds its key free and may schedule it anew.
        if (t->once) t->dead = mTimersDirty = true;
        Ref<Node> keep(t->target);
        t->fn(t->dtArg); // entries are freed only after the loop, so t stays valid
    }
    if (mTimersDirty) {
        compact(mTimers);
        mTimersDirty = false;
    }
}

} // namespace mf
