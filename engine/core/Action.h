// Actions that run on a node frame by frame: move-to, move-by, delay, call-backs, sequences.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <vector>

namespace mf {

class Node;

class Action : public RefCounted {
  public:
    // Called when the action is first stepped on its node.
    virtual void startWithTarget(Node* target) { mTarget = target; }
    // One frame of the action.
    virtual void step() = 0;
    virtual bool isDone() const = 0;
    virtual void stop() {}
    Node* getTarget() const { return mTarget; }
    void setTag(int tag) { mTag = tag; }
    int getTag() const { return mTag; }

  protected:
    Node* mTarget = nullptr;
    int mTag = -1;
};

// An action of a fixed number of frames; zero frames means it happens in the step it is reached.
class FiniteTimeAction : public Action {
  public:
    explicit FiniteTimeAction(float seconds) : mFrames(secondsToFrames(seconds)) {}
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return mElapsed >= (mFrames == 0 ? 1 : mFrames); }
    int durationFrames() const { return mFrames; }
    bool isInstant() const { return mFrames == 0; }

  protected:
    // t runs from 0 (start) to 1 (end) over the action's frames.
    virtual void progress(float t) = 0;
    int mFrames;
    int mElapsed = 0;
};

class MoveBy : public FiniteTimeAction {
  public:
    static Ref<MoveBy> create(float seconds, Vec2 delta) { return Ref<MoveBy>(new MoveBy(seconds, delta)); }
    MoveBy(float seconds, Vec2 delta) : FiniteTimeAction(seconds), mDelta(delta) {}
    void startWithTarget(Node* target) override;

  protected:
    void progress(float t) override;
    Vec2 mDelta;
    Vec2 mStart;
};

class MoveTo : public MoveBy {
  public:
    static Ref<MoveTo> create(float seconds, Vec2 end) { return Ref<MoveTo>(new MoveTo(seconds, end)); }
    MoveTo(float seconds, Vec2 end) : MoveBy(seconds, {}), mEnd(end) {}
    void startWithTarget(Node* target) override;

  private:
    Vec2 mEnd;
};

class ScaleTo : public FiniteTimeAction {
  public:
    static Ref<ScaleTo> create(float seconds, float scale) {
        return Ref<ScaleTo>(new ScaleTo(seconds, scale));
    }
    ScaleTo(float seconds, float scale) : FiniteTimeAction(seconds), mEnd(scale) {}
    void startWithTarget(Node* target) override;

  protected:
    void progress(float t) override;
    float mStart = 1, mEnd;
};

class DelayTime : public FiniteTimeAction {
  public:
    static Ref<DelayTime> create(float seconds) { return Ref<DelayTime>(new DelayTime(seconds)); }
    explicit DelayTime(float seconds) : FiniteTimeAction(seconds) {}

  protected:
    void progress(float) override {}
};

// A call-back with the acting node.
class CallFunc : public FiniteTimeAction {
  public:
    static Ref<CallFunc> create(std::function<void(Node*)> fn) {
        return Ref<CallFunc>(new CallFunc(std::move(fn)));
    }
    explicit CallFunc(std::function<void(Node*)> fn) : FiniteTimeAction(0), mFn(std::move(fn)) {}

  protected:
    void progress(float t) override;
    std::function<void(Node*)> mFn;
};

// Runs its actions one after another; an instant action runs in the frame its predecessor ended.
class Sequence : public FiniteTimeAction {
  public:
    static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);
    explicit Sequence(std::vector<Ref<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override { return mIndex >= mActions.size(); }
    void stop() override;

  protected:
    void progress(float) override {}

  private:
    void advance();
    std::vector<Ref<FiniteTimeAction>> mActions;
    size_t mIndex = 0;
};

template <class... A> Ref<Sequence> sequence(A... actions) {
    return Sequence::create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(actions)...});
}

} // namespace mf
