// Frame-exact actions: progress is elapsed frames over duration frames.
#include "engine/core/Action.h"

#include "engine/core/Node.h"

namespace mf {

// Counts frames and turns them into progress on a node. FiniteTimeAction::step passes the elapsed
// fraction to progress, which the subclasses apply to mTarget, so startWithTarget must come first
// to set the target and starting values. Sequence overrides step and drives its children itself,
// one at a time.
void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mElapsed = 0;
}

void FiniteTimeAction::step() {
    if (isDone()) return;
    ++mElapsed;
    // Counted before use, so 4 frames give 0.25, 0.5, 0.75 and 1, never 0.
    progress(mFrames == 0 ? 1.0f : static_cast<float>(mElapsed) / static_cast<float>(mFrames));
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mStart = target->getPosition();
}

void MoveBy::progress(float t) {
    // The last frame lands exactly on the end point, free of accumulated rounding.
    if (t >= 1.0f)
        mTarget->setPosition(mStart + mDelta);
    else
        mTarget->setPosition(mStart + mDelta * t);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Follows the base call, which reads mStart; a restart thus aims at mEnd from the node's
    // current place.
    mDelta = mEnd - mStart;
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mStart = target->getScale();
}

void ScaleTo::progress(float t) {
    mTarget->setScale(t >= 1.0f ? mEnd : mStart + (mEnd - mStart) * t);
}

void CallFunc::progress(float) {
    if (mFn) mFn(mTarget);
}

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> actions) {
    return Ref<Sequence>(new Sequence(std::move(actions)));
}

Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> actions)
    : FiniteTimeAction(0), mActions(std::move(actions)) {
    int total = 0;
    for (auto& a : mActions)
        total += a->durationFrames();
    mFrames = total;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mIndex = 0;
    if (!mActions.empty()) mActions[0]->startWithTarget(target);
}

void Sequence::step() {
    if (isDone()) return;
    Ref<Sequence> keep(this); // a call-back may stop this sequence
    mActions[mIndex]->step();
    advance();
}

// A timed successor is started now but first stepped next frame; an instant one is stepped here,
// so consecutive call-backs all run in one frame.
void Sequence::advance() {
    while (mIndex < mActions.size() && mActions[mIndex]->isDone()) {
        mActions[mIndex]->stop();
        if (++mIndex >= mActions.size()) break;
        mActions[mIndex]->startWithTarget(mTarget);
        if (!mActions[mIndex]->isInstant()) break;
        mActions[mIndex]->step();
    }
}

void Sequence::stop() {
    if (mIndex < mActions.size()) mActions[mIndex]->stop();
}

} // namespace mf
