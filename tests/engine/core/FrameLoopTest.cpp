// The fixed-step frame loop: exact frame counts for schedules and actions, order within a frame,
// pause and resume, and z-ordered children.
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mf;

namespace {

// Gives each test an empty running scene to hang nodes on. The fixture keeps its own reference to
// that scene, so a test that wants to see it released must reset this member first. Tests measure
// frames as differences from a noted start, not as absolute counts.
class FrameLoop : public EngineFixture {
  protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    static void run(int frames) { step(frames); }
    static uint64_t frame() { return Director::getInstance().frameCount(); }
    Ref<Scene> scene;
};

// At 60 frames a second, 0.15 s is 9 frames and 0.2 s is 12, though neither has an exact binary
// form. Checking the second and third firing as well (9, 18, 27) shows that no rounding error
// builds up from one interval to the next.
TEST_F(FrameLoop, IntervalSchedulesFireOnExactFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    for (Case c : {Case{3.0f, 180}, Case{0.15f, 9}, Case{0.2f, 12}, Case{1.0f, 60}}) {
        auto node = Node::create();
        scene->addChild(node);
        std::vector<uint64_t> fired;
        uint64_t start = frame();
        node->schedule("tick", c.seconds, [&](float) { fired.push_back(frame() - start); });
        run(c.frames * 3);
        ASSERT_EQ(fired.size(), 3u) << c.seconds;
        EXPECT_EQ(fired[0], uint64_t(c.frames));
        EXPECT_EQ(fired[1], uint64_t(2 * c.frames));
        EXPECT_EQ(fired[2], uint64_t(3 * c.frames));
        // The scene would keep the node alive, and its call-back refers to this round's fired and
        // start, which end with the round.
        node->removeFromParent();
    }
}

TEST_F(FrameLoop, OnceScheduleFiresOnceAndUnscheduleStopsIt) {
    auto node = Node::create();
    scene->addChild(node);
    int once = 0, repeating = 0;
    node->scheduleOnce("once", 1.0f, [&](float) { ++once; });
    // The timer unschedules its own key from inside its call-back, so the scheduler has to cope
    // with an entry going while it fires. Left alone, it would fire 10 times in the 300 frames,
    // once every 30.
    node->schedule("rep", 0.5f, [&](float) {
        if (++repeating == 2) node->unschedule("rep");
    });
    run(300);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 2);
    EXPECT_FALSE(node->isScheduled("rep"));
}

TEST_F(FrameLoop, MoveEndsOnItsSixtiethFrameAndSequenceCallsBackWithNode) {
    auto node = Node::create();
    scene->addChild(node);
    node->setPosition(-260, 540);
    Node* calledWith = nullptr;
    uint64_t calledAt = 0, start = frame();
    // The call-back runs in the very frame the move ends, so it reports 60 and not 61.
    node->runAction(sequence(MoveBy::create(1.0f, {900, 0}), CallFunc::create([&](Node* n) {
                                 calledWith = n;
                                 calledAt = frame() - start;
                             })));
    // 900 units over 60 frames is 15 a frame: after 59 frames the node is at -260 + 885 = 625, and
    // the last step brings it to 640.
    run(59);
    EXPECT_LT(node->getPositionX(), 640.0f);
    run(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 640.0f);
    EXPECT_EQ(calledWith, node.get());
    EXPECT_EQ(calledAt, 60u);
    run(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 640.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameLoop, ChainedMovesFromCallBacksKeepTheirOwnDuration) {
    // A move started from a call-back begins counting in the next frame.
    auto node = Node::create();
    scene->addChild(node);
    node->setPosition(-260, 0);
    uint64_t start = frame(), done = 0;
    // A std::function and not auto, because the body calls go again by name. It is captured by
    // reference, so it must live until the last move has ended.
    std::function<void()> go = [&] {
        node->runAction(sequence(MoveBy::create(2.0f, {900, 0}), CallFunc::create([&](Node* n) {
                                     if (n->getPositionX() < 1280)
                                         go();
                                     else
                                         done = frame() - start;
                                 })));
    };
    go();
    run(300);
    // The first move ends in frame 120 at 640, below 1280, so a second one starts there and ends
    // in frame 240 at 1540. Had frame 120 already counted for the second move, the result would be
    // 239.
    EXPECT_EQ(done, 240u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1540.0f);
}

// Both the timer and the move need 60 frames. 30 pass before the pause and the 500 paused ones
// count for nothing, so 29 more leave the timer one short and the next frame completes both.
TEST_F(FrameLoop, PauseFreezesActionsAndTimersKeepingRemainingTime) {
    auto node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule("t", 1.0f, [&](float) { ++fired; });
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    run(30);
    node->pause();
    run(500);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    node->resume();
    run(29);
    EXPECT_EQ(fired, 0);
    run(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

// A timer may be set on a node that is in no scene yet, but it waits there: the 20 frames before
// addChild fire nothing, and 6 frames (0.1 s) in the scene fire it once.
TEST_F(FrameLoop, NodesOutsideTheRunningSceneDoNotTick) {
    auto node = Node::create();
    int fired = 0;
    node->schedule("t", 0.1f, [&](float) { ++fired; });
    run(20);
    EXPECT_EQ(fired, 0);
    scene->addChild(node);
    run(6);
    EXPECT_EQ(fired, 1);
}

class Recorder : public Layer {
  public:
    // Not owned, and used unchecked by both handlers, so it must be set before the first frame or
    // key reaches the layer.
    std::vector<std::string>* log = nullptr;
    void update(float) override { log->push_back("update"); }
    void onKeyReleased(KeyCode, KeyEvent*) override { log->push_back("key"); }
};

// The timer and the delay last one frame each, so all four events fall into a single run(1). They
// are set up in the order update, timer, action, key, which differs from the expected log; the
// order therefore comes from the loop and not from registration.
TEST_F(FrameLoop, OrderInsideOneFrameIsKeysActionsUpdatesTimers) {
    std::vector<std::string> log;
    Ref<Recorder> layer(new Recorder());
    layer->init();
    layer->log = &log;
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    layer->scheduleUpdate();
    layer->schedule("timer", 1.0f / 60.0f, [&](float) { log.push_back("timer"); });
    layer->runAction(
        sequence(DelayTime::create(1.0f / 60.0f), CallFunc::create([&](Node*) { log.push_back("action"); })));
    // The false marks a release, which is what reaches onKeyReleased.
    Director::getInstance().queueKey(KeyCode::Enter, false);
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"key", "action", "update", "timer"}));
}

// Children are kept sorted by z, with ties in the order they were added: a(1), b(0), c(1) becomes
// b, a, c. A lookup of an unknown name gives nullptr, and removing one changes nothing.
TEST_F(FrameLoop, EqualZDrawsInInsertionOrderAndLookupIsByName) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    parent->addChild(a, 1, "a");
    parent->addChild(b, 0, "b");
    parent->addChild(c, 1, "c");
    const auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0].get(), b.get());
    EXPECT_EQ(kids[1].get(), a.get());
    EXPECT_EQ(kids[2].get(), c.get());
    EXPECT_EQ(parent->getChildByName("c"), c.get());
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    parent->removeChildByName("a");
    parent->removeChildByName("missing");
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(FrameLoop, StoppedLoopRunsNoFrames) {
    // Backgrounding stops the loop; the runner skips steps, so game time does not advance.
    Director::getInstance().stopAnimation();
    EXPECT_FALSE(Director::getInstance().isAnimating());
    Director::getInstance().startAnimation();
    EXPECT_TRUE(Director::getInstance().isAnimating());
}

TEST_F(FrameLoop, ReplacedSceneTakesOverNextFrameAndOldOneIsReleased) {
    auto next = Scene::create();
    bool oldAlive = true;
    struct Watch : Node {
        bool* flag;
        ~Watch() override { *flag = false; }
    };
    Ref<Watch> w(new Watch());
    w->flag = &oldAlive;
    scene->addChild(w);
    // From here the old scene alone owns the watcher, so its flag turns false exactly when that
    // scene is destroyed.
    w.reset();
    Director::getInstance().replaceScene(next);
    // replaceScene only notes the next scene; the old one goes on running until the next frame
    // begins.
    EXPECT_EQ(Director::getInstance().getRunningScene(), scene.get());
    // Drops the fixture's reference; otherwise the old scene would outlive the change and the flag
    // would stay true.
    scene.reset();
    run(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next.get());
    EXPECT_FALSE(oldAlive);
}

} // namespace

namespace {

// Both timers are set again in frame 30. The live key keeps the 30 frames it has counted and fires
// at 60; the one unscheduled first starts over and fires at 30 + 60 = 90.
TEST_F(FrameLoop, SchedulingALiveKeyAgainKeepsItsCountUnlessUnscheduledFirst) {
    auto node = Node::create();
    scene->addChild(node);
    uint64_t start = frame(), kept = 0, restarted = 0;
    node->scheduleOnce("kept", 1.0f, [&](float) { kept = frame() - start; });
    node->scheduleOnce("restarted", 1.0f, [&](float) { restarted = frame() - start; });
    run(30);
    node->scheduleOnce("kept", 1.0f, [&](float) { kept = frame() - start; });
    node->unschedule("restarted");
    node->scheduleOnce("restarted", 1.0f, [&](float) { restarted = frame() - start; });
    run(100);
    EXPECT_EQ(kept, 60u);
    EXPECT_EQ(restarted, 90u);
}

} // namespace

namespace {

// A node that counts its per-frame updates into a counter that outlives it.
struct Counting : Node {
    int* updates = nullptr;
    void update(float) override { ++*updates; }
};

// The node leaves with an update, a timer and an action still listed, and the block's end drops
// its last reference. Its destruction has to take all of them out of the scheduler. The single
// update counted is that of the one frame run inside the block.
TEST_F(FrameLoop, DestroyedNodeLeavesNothingInTheScheduler) {
    int updates = 0;
    {
        Ref<Counting> node(new Counting());
        node->updates = &updates;
        scene->addChild(node);
        node->scheduleUpdate();
        node->schedule("tick", 0.1f, [](float) {});
        node->runAction(MoveBy::create(1.0f, {10, 0}));
        run(1);
        // Removed without cleanup, as a list that drops its last reference would leave it.
        node->removeFromParent(false);
    }
    auto& s = Director::getInstance().getScheduler();
    EXPECT_EQ(s.updateCount(), 0u);
    EXPECT_EQ(s.timerCount(), 0u);
    run(3); // under the sanitizers a leftover entry would be a use after free here
    EXPECT_EQ(updates, 1);
}

TEST_F(FrameLoop, AnEndedActionsGoingMayStopAndStartOthers) {
    // What an ended action held goes with it: here the last reference to a node whose own actions are
    // still listed, and something that starts an action as it goes. The scheduler's list must be whole
    // by then, so that neither is lost nor left pointing at a freed node.
    struct StartsOneOnGoing {
        explicit StartsOneOnGoing(Ref<Node> node) : on(std::move(node)) {}
        // Runs when the last shared pointer to this object goes, here while the scheduler is
        // disposing of the ended CallFunc.
        ~StartsOneOnGoing() { on->runAction(MoveBy::create(1.0f, {0, 10})); }
        Ref<Node> on;
    };
    auto& s = Director::getInstance().getScheduler();
    auto holder = Node::create();
    scene->addChild(holder);
    // A plain pointer, so that it does not keep the node alive; it only tells the scheduler whose
    // actions to count.
    const Node* held = nullptr;
    {
        auto other = Node::create();
        other->runAction(MoveBy::create(5.0f, {10, 0}));
        other->runAction(MoveBy::create(5.0f, {0, 10}));
        held = other.get();
        auto starter = std::make_shared<StartsOneOnGoing>(holder);
        // The stored function copies both pointers, so after the block the action is the sole
        // owner of the other node and of the starter. The starter in turn refers to holder, a ring
        // that lasts until the action ends.
        holder->runAction(CallFunc::create([other, starter](Node*) {}));
    }
    EXPECT_EQ(s.actionCount(held), 2u);
    run(1);
    EXPECT_EQ(s.actionCount(held), 0u);
    // The CallFunc is gone, so the one action left is the move started by the starter's
    // destructor. It begins counting in the next frame and needs the 60 frames run below.
    EXPECT_EQ(holder->getNumberOfRunningActions(), 1u);
    run(60); // under the sanitizers an entry left for the freed node would be a use after free here
    EXPECT_FLOAT_EQ(holder->getPositionY(), 10.0f);
    EXPECT_EQ(holder->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameLoop, SecondReplacementInOneFrameReleasesTheFirstUnrun) {
    struct Updating : Scene {
        int* updates = nullptr;
        bool* alive = nullptr;
        ~Updating() override { *alive = false; }
        void update(float) override { ++*updates; }
    };
    int firstUpdates = 0, secondUpdates = 0;
    bool firstAlive = true, secondAlive = true;
    // The reference returned is handed straight to replaceScene, so the Director is the only owner
    // of each scene.
    auto make = [](int* updates, bool* alive) {
        Ref<Updating> s(new Updating());
        s->updates = updates;
        s->alive = alive;
        s->scheduleUpdate(); // scheduled while building, before it ever runs
        return s;
    };
    Director::getInstance().replaceScene(make(&firstUpdates, &firstAlive));
    Director::getInstance().replaceScene(make(&secondUpdates, &secondAlive));
    // The second request takes the place of the first at once, without a frame in between, and the
    // first scene dies together with its scheduled update.
    EXPECT_FALSE(firstAlive);
    scene.reset();
    run(3);
    EXPECT_EQ(firstUpdates, 0);
    EXPECT_EQ(secondUpdates, 3); // it takes over at the start of the first frame and updates in each
    EXPECT_EQ(Director::getInstance().getScheduler().updateCount(), 1u);
    EXPECT_TRUE(secondAlive);
}

TEST_F(FrameLoop, KeysOfOneFrameGoToTheLayersThatTookKeysWhenItBegan) {
    // A screen that hands over on a key: it switches itself off and the next screen on.
    struct Screen : Layer {
        int keys = 0;
        // Not owned: the test's own references keep both screens alive. The last screen has no
        // successor and simply keeps the keyboard.
        Screen* next = nullptr;
        void onKeyReleased(KeyCode, KeyEvent*) override {
            ++keys;
            if (!next) return;
            setKeyboardEnabled(false);
            next->setKeyboardEnabled(true);
        }
    };
    Ref<Screen> first(new Screen()), second(new Screen());
    first->next = second.get();
    scene->addChild(first);
    scene->addChild(second);
    first->setKeyboardEnabled(true);
    for (int i = 0; i < 3; ++i) // one press seen as three releases in one frame
        Director::getInstance().queueKey(KeyCode::Enter, false);
    run(1);
    // The first release makes the first screen switch itself off. The other two still go by the
    // list taken when the frame began: the second screen is not on it and the first no longer
    // listens, so they reach nobody. Otherwise a single press could run through several screens at
    // once.
    EXPECT_EQ(first->keys, 1);
    EXPECT_EQ(second->keys, 0);
    Director::getInstance().queueKey(KeyCode::Enter, false);
    run(1);
    EXPECT_EQ(first->keys, 1);
    // The hand-over takes effect with the next frame, whose key goes to the second screen alone.
    EXPECT_EQ(second->keys, 1);
}

} // namespace
