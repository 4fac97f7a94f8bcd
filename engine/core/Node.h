// The scene-graph node: tree, z-order, transform, visibility, schedules, actions, pause, and its dump.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

class Action;
class DrawContext;

// A 2D affine transform without rotation: p' = (p.x * sx + tx, p.y * sy + ty).
struct Transform {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
    Transform then(const Transform& local) const {
        return {sx * local.sx, sy * local.sy, sx * local.tx + tx, sy * local.ty + ty};
    }
};

class Node : public RefCounted {
  public:
    static Ref<Node> create();
    Node();
    ~Node() override;

    virtual bool init() { return true; }
    // The class name written to the state dump; every game class overrides it.
    virtual const char* className() const { return "Node"; }

    // --- tree ---
    void addChild(Ref<Node> child);
    void addChild(Ref<Node> child, int localZOrder);
    void addChild(Ref<Node> child, int localZOrder, const std::string& name);
    // Direct children only; a missing child is a normal outcome (nullptr).
    Node* getChildByName(std::string_view name) const;
    template <class T> T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return mParent; }
    // Children in drawing order: z ascending, equal z in insertion order.
    const std::vector<Ref<Node>>& getChildren() const;
    size_t getChildrenCount() const { return mChildren.size(); }

    // --- properties ---
    void setName(std::string name) { mName = std::move(name); }
    const std::string& getName() const { return mName; }
    void setPosition(float x, float y) { mPosition = {x, y}; }
    void setPosition(Vec2 p) { mPosition = p; }
    Vec2 getPosition() const { return mPosition; }
    float getPositionX() const { return mPosition.x; }
    float getPositionY() const { return mPosition.y; }
    void setPositionX(float x) { mPosition.x = x; }
    void setPositionY(float y) { mPosition.y = y; }
    void setScale(float s) { mScaleX = mScaleY = s; }
    void setScale(float sx, float sy) { mScaleX = sx, mScaleY = sy; }
    float getScale() const { return mScaleX; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    void setVisible(bool v) { mVisible = v; }
    bool isVisible() const { return mVisible; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return mZOrder; }
    // Anchor in fractions of the content size; sprites and labels centre on their position.
    void setAnchorPoint(Vec2 a) { mAnchor = a; }
    Vec2 getAnchorPoint() const { return mAnchor; }
    void setContentSize(Size s) { mContentSize = s; }
    Size getContentSize() const { return mContentSize; }

    // Transform from this node's local space to its parent's space.
    Transform localTransform() const;
    // Transform from this node's local space to the scene (design pixels).
    Transform worldTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const { return worldTransform().apply(local); }

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return mRunning; }
    // Stops actions and schedules; run when a node is removed with cleanup.
    virtual void cleanup();

    // --- schedules (counted in whole frames of the fixed-step loop) ---
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls fn every `interval` seconds until unscheduled. Scheduling a key that is already scheduled
    // changes its interval and call-back but keeps the time counted so far (unschedule first to restart).
    void schedule(const std::string& key, float interval, std::function<void(float)> fn);
    // Calls fn once after `delay` seconds.
    void scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- actions ---
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    // --- pause: stops this node's actions and schedules, keeping their remaining time ---
    void pause() { mPaused = true; }
    void resume() { mPaused = false; }
    bool isPaused() const { return mPaused; }
    // Schedules and actions advance only while the node is in the running scene and not paused.
    bool isTicking() const { return mRunning && !mPaused; }

    // --- drawing ---
    void visit(DrawContext& ctx, const Transform& parent);
    virtual void draw(DrawContext& ctx, const Transform& world);

    // --- state dump ---
    nlohmann::json dump() const;
    // Class-specific node properties ("picture", "text", "percent", "keyboard", ...).
    virtual void dumpProperties(nlohmann::json& out) const;
    // The game class's own fields by their names.
    virtual void dumpFields(nlohmann::json& fields) const;

  protected:
    bool mRunning = false;

  private:
    void insertChild(Ref<Node> child, int z);
    void sortChildren() const;

    // What every frame's walk and steps read come first, together: a frame mostly starts with the
    // nodes out of the processor's caches (a browser or a driver went through megabytes between two
    // frames), and each further line of a node read is another wait.
    bool mVisible = true;
    bool mPaused = false;
    mutable bool mChildrenDirty = false;
    int mZOrder = 0;
    Vec2 mPosition;
    float mScaleX = 1, mScaleY = 1;
    Vec2 mAnchor{0, 0};
    Size mContentSize;
    mutable std::vector<Ref<Node>> mChildren;
    Node* mParent = nullptr;
    unsigned long long mArrival = 0;
    std::string mName;
};

} // namespace mf
