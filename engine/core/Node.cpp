// Node tree, transform, lifecycle, schedules and actions (delegated to the Director's scheduler), dump.
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace mf {

namespace {
// Counts insertions across all nodes and is not reset, so a larger number means added later. A
// child removed and added again counts as newest.
unsigned long long gArrivalCounter = 0;
// Looked up on each call, because an engine reset destroys the Director and a kept reference would
// dangle.
Scheduler& scheduler() {
    return Director::getInstance().getScheduler();
}
} // namespace

Ref<Node> Node::create() {
    return createWithInit<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing: detach them so their parent pointer never dangles.
    for (auto& c : mChildren)
        c->mParent = nullptr;
    // Nothing in the scheduler may point at a freed node: timers, per-frame update and actions all go.
    scheduler().unscheduleAll(this);
    scheduler().unscheduleUpdate(this);
    scheduler().removeAllActions(this);
}

void Node::addChild(Ref<Node> child) {
    addChild(std::move(child), child ? child->mZOrder : 0);
}

void Node::addChild(Ref<Node> child, int localZOrder) {
    // A null child or one that already has a parent is silently ignored; to move a node, remove it
    // from its old parent first.
    if (!child || child->mParent) return;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(Ref<Node> child, int localZOrder, const std::string& name) {
    if (!child || child->mParent) return;
    // Named before insertion, since inserting into a running node calls onEnter, which can then
    // already rely on the name.
    child->setName(name);
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(Ref<Node> child, int z) {
    child->mZOrder = z;
    child->mArrival = ++gArrivalCounter;
    child->mParent = this;
    Node* raw = child.get();
    // Arrivals only grow: a child that does not come before the last one in z keeps the order sorted.
    if (!mChildren.empty() && z < mChildren.back()->mZOrder) mChildrenDirty = true;
    mChildren.push_back(std::move(child));
    if (mRunning) raw->onEnter();
}

// Only marks the parent's list; the sort waits until the children are next read in order or drawn.
// The arrival number stays, so ties still follow insertion order.
void Node::setLocalZOrder(int z) {
    mZOrder = z;
    if (mParent) mParent->mChildrenDirty = true;
}

void Node::sortChildren() const {
    if (!mChildrenDirty) return;
    // Mostly in order already (a few children added or moved since): an insertion sort takes one pass
    // and, unlike a stable sort's buffer, no allocation. (z, arrival) is unique, so any sort is stable.
    auto before = [](const Ref<Node>& a, const Ref<Node>& b) {
        if (a->mZOrder != b->mZOrder) return a->mZOrder < b->mZOrder;
        return a->mArrival < b->mArrival;
    };
    for (size_t i = 1; i < mChildren.size(); ++i)
        for (size_t j = i; j > 0 && before(mChildren[j], mChildren[j - 1]); --j)
            std::swap(mChildren[j], mChildren[j - 1]);
    mChildrenDirty = false;
}

// This is the live list, so adding or removing children while looping over it invalidates the
// loop.
const std::vector<Ref<Node>>& Node::getChildren() const {
    sortChildren();
    return mChildren;
}

Node* Node::getChildByName(std::string_view name) const {
    // Earliest added wins among equal names, whatever the z-order.
    Node* found = nullptr;
    // The list may be sorted by z or not yet sorted, so arrival numbers decide instead of
    // position.
    for (auto& c : mChildren)
        if (c->mName == name && (!found || c->mArrival < found->mArrival)) found = c.get();
    return found;
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->mParent != this) return;
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == mChildren.end()) return;
    Ref<Node> keep = *it; // alive until the exit work is done
    if (mRunning) child->onExit();
    if (doCleanup) child->cleanup();
    child->mParent = nullptr;
    // Searched again because the exit and cleanup hooks may have added or re-sorted children,
    // leaving the first iterator stale.
    mChildren.erase(std::find_if(mChildren.begin(), mChildren.end(),
                                 [&](const Ref<Node>& c) { return c.get() == child; }));
}

void Node::removeChildByName(std::string_view name, bool doCleanup) {
    removeChild(getChildByName(name), doCleanup);
}

// The parent may hold the last reference, so the node can be gone when this returns.
void Node::removeFromParent(bool doCleanup) {
    if (mParent) mParent->removeChild(this, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    // Tests the list afresh each round, so children added by an exit hook are removed too.
    while (!mChildren.empty())
        removeChild(mChildren.back().get(), doCleanup);
}

// Places the anchor point on the position. With x 100, anchor 0.5, width 40 and scale 2, tx is 100
// - 40 = 60, and the local middle 20 maps to 20 * 2 + 60 = 100.
Transform Node::localTransform() const {
    Transform t;
    t.sx = mScaleX;
    t.sy = mScaleY;
    t.tx = mPosition.x - mAnchor.x * mContentSize.width * mScaleX;
    t.ty = mPosition.y - mAnchor.y * mContentSize.height * mScaleY;
    return t;
}

Transform Node::worldTransform() const {
    Transform t = localTransform();
    // Climbs to the root, putting each ancestor's transform outside the result so far. A parent
    // with scale 2 and tx 10 turns a child's tx of 5 into 20.
    for (Node* p = mParent; p; p = p->mParent)
        t = p->localTransform().then(t);
    return t;
}

void Node::onEnter() {
    // Set first, so a child added during entering is entered by insertChild; the check below then
    // skips it, as well as any child removed meanwhile.
    mRunning = true;
    // Children may be added while entering; iterate over a snapshot.
    auto snapshot = mChildren;
    for (auto& c : snapshot)
        if (c->mParent == this && !c->mRunning) c->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered. Schedules and actions stay
    // registered but do not advance; cleanup is what drops them.
    mRunning = false;
    auto snapshot = mChildren;
    for (auto& c : snapshot)
        if (c->mParent == this && c->mRunning) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto snapshot = mChildren;
    for (auto& c : snapshot)
        c->cleanup();
}

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(const std::string& key, float interval, std::function<void(float)> fn) {
    // At least one frame, so an interval of 0 fires on every frame.
    int frames = std::max(1, secondsToFrames(interval));
    scheduler().schedule(this, key, frames, interval, false, std::move(fn));
}

void Node::scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn) {
    int frames = std::max(1, secondsToFrames(delay));
    scheduler().schedule(this, key, frames, delay, true, std::move(fn));
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAll(this);
    scheduler().unscheduleUpdate(this);
}

Action* Node::runAction(Ref<Action> action) {
    // Taken before the move empties the reference. The caller gets a plain pointer that does not
    // keep the action alive, or null for a null action.
    Action* raw = action.get();
    if (raw) scheduler().addAction(this, std::move(action));
    return raw;
}
void Node::stopAllActions() {
    scheduler().removeAllActions(this);
}
void Node::stopAction(Action* action) {
    scheduler().removeAction(this, action);
}
size_t Node::getNumberOfRunningActions() const {
    return scheduler().actionCount(this);
}

void Node::visit(DrawContext& ctx, const Transform& parent) {
    if (!mVisible) return;
    Transform world = parent.then(localTransform());
    sortChildren();
    // A frame mostly starts with the nodes out of the processor's caches: a first pass over the children
    // asks for all of them at once, instead of one after another as the walk reaches each.
    bool anyVisible = false;
    for (const Ref<Node>& c : mChildren)
        anyVisible |= c->mVisible;
    if (!anyVisible) {
        draw(ctx, world);
        return;
    }
    size_t i = 0;
    for (; i < mChildren.size() && mChildren[i]->mZOrder < 0; ++i)
        mChildren[i]->visit(ctx, world);
    draw(ctx, world);
    for (; i < mChildren.size(); ++i)
        mChildren[i]->visit(ctx, world);
}

void Node::draw(DrawContext&, const Transform&) {}

nlohmann::json Node::dump() const {
    nlohmann::json j;
    j["class"] = className();
    j["name"] = mName;
    j["z"] = mZOrder;
    j["x"] = mPosition.x;
    j["y"] = mPosition.y;
    j["scale"] = mScaleX;
    j["visible"] = mVisible;
    j["paused"] = mPaused;
    // Subclass properties go straight into the node's object, so they share its keys; the game's
    // own fields get a separate object, left out when empty.
    dumpProperties(j);
    nlohmann::json fields = nlohmann::json::object();
    dumpFields(fields);
    if (!fields.empty()) j["fields"] = std::move(fields);
    nlohmann::json children = nlohmann::json::array();
    for (auto& c : getChildren())
        children.push_back(c->dump());
    j["children"] = std::move(children);
    return j;
}

void Node::dumpProperties(nlohmann::json&) const {}
void Node::dumpFields(nlohmann::json&) const {}

} // namespace mf
