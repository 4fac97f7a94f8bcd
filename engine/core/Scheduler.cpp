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
    Node* target = nullptr;
    Ref<Action> action;
    uint64_t madeIn = 0;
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
    mActions.push_back(ActionEntry{target, std::move(action), mFrame});
}

void Scheduler::removeAllActions(Node* target) {
    // By index: a stopped action may let go of what starts or stops others.
    for (size_t i = 0; i < mActions.size(); ++i)
        if (!mActions[i].dead && mActions[i].target == target) {
            mActions[i].dead = mActionsDirty = true;
            Ref<Action>(mActions[i].action)->stop();
        }
}

void Scheduler::removeAction(Node* target, Action* action) {
    for (size_t i = 0; i < mActions.size(); ++i)
        if (!mActions[i].dead && mActions[i].target == target && mActions[i].action.get() == action) {
            mActions[i].dead = mActionsDirty = true;
            Ref<Action>(mActions[i].action)->stop();
        }
}

size_t Scheduler::actionCount(const Node* target) const {
    return std::count_if(mActions.begin(), mActions.end(),
                         [&](const ActionEntry& a) { return !a.dead && a.target == target; });
}

void Scheduler::stepActions() {
    // Entries appended during the loop were made this frame and are skipped by madeIn.
    // The entries are stored in the list itself (one fewer place to read each frame), so they are
    // reached by index after every call out: an action started meanwhile may have moved the list.
    size_t n = mActions.size();
    for (size_t i = 0; i < n; ++i) {
        const ActionEntry& e = mActions[i];
        if (e.dead || e.madeIn >= mFrame || !e.target->isTicking()) continue;
        Node* target = e.target;
        Ref<Node> keepNode(target);
        Ref<Action> action(e.action);
        if (!e.started) {
            mActions[i].started = true;
            action->startWithTarget(target);
        }
        action->step();
        if (!mActions[i].dead && action->isDone()) {
            mActions[i].dead = mActionsDirty = true;
            action->stop();
        }
    }
    if (mActionsDirty) {
        // The list is whole again before the ended actions go (their going may stop or start others).
        std::vector<Ref<Action>> ended;
        size_t kept = 0;
        for (size_t i = 0; i < mActions.size(); ++i) {
            if (mActions[i].dead)
                ended.push_back(std::move(mActions[i].action));
            else if (kept++ != i)
                mActions[kept - 1] = std::move(mActions[i]);
        }
        mActions.resize(kept);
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
