// The one owner of the engine's process-wide objects: a reset gives every one back fresh, and the
// order of destruction lets whatever goes first still reach what it uses.
#include "engine/core/EngineState.h"
#include "engine/anim/AnimatedNode.h"
#include "engine/io/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "tests/engine/EngineFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using EngineStateTest = EngineFixture;

// A singleton of the game's kind: held by the engine's state, so a reset makes it again.
struct Counter {
    int value = 0;
};
int& heldCounter() {
    return mf::EngineState::held<Counter>([] { return std::make_unique<Counter>(); }).value;
}

TEST_F(EngineStateTest, ResetGivesEveryObjectBackInItsFirstState) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> isFirstState;
    };
    const int firstRandom = [] {
        mf::EngineState::reset();
        return mf::randomInt(0, 1 << 30);
    }();
    const std::vector<Case> cases = {
        {"director", [] { step(5); }, [] { return mf::Director::getInstance().frameCount() == 0; }},
        {"running scene", [] { mf::Director::getInstance().runWithScene(mf::Scene::create()); },
         [] { return mf::Director::getInstance().getRunningScene() == nullptr; }},
        {"search paths", [] { mf::FileUtils::getInstance().addSearchPath("csb/"); },
         [] { return mf::FileUtils::getInstance().getSearchPaths() == std::vector<std::string>{""}; }},
        {"assets root", [] { mf::FileUtils::getInstance().setAssetsRoot("/nowhere"); },
         [] { return mf::FileUtils::getInstance().getAssetsRoot().empty(); }},
        {"clock",
         [] {
             mf::Clock::fix({2001, 2, 3, 4, 5});
         },
         [] { return mf::Clock::now().year != 2001; }},
        {"random generator", [] { mf::seedRandom(99); },
         [firstRandom] { return mf::randomInt(0, 1 << 30) == firstRandom; }},
        {"a game's singleton", [] { heldCounter() = 1; }, [] { return heldCounter() == 0; }},
    };
    for (const Case& c : cases) {
        restartEngine();
        c.change();
        EXPECT_FALSE(c.isFirstState()) << c.what << ": the change did not show";
        restartEngine();
        EXPECT_TRUE(c.isFirstState()) << c.what;
    }
}

TEST_F(EngineStateTest, ALineLoggedOnceIsLoggedAgainAfterAReset) {
    std::vector<std::string> lines;
    mf::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    mf::logOnce("k", "first");
    mf::logOnce("k", "first");
    restartEngine(); // the sink is the test's own and stays installed
    mf::logOnce("k", "first");
    mf::setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "first"}));
}

// A node that, as its scene exits in the reset, reads the engine objects made before the Director and
// writes progress, as a battle leaving at shut-down does.
class ExitingNode : public mf::Node {
  public:
    std::string* assetsRootSeen = nullptr;
    void onExit() override {
        mf::Node::onExit();
        *assetsRootSeen = mf::FileUtils::getInstance().getAssetsRoot();
        mf::KeyValueStore::getInstance().setInt("Diamonds", 4321);
    }
};

// A game object that looks at the Director as it goes.
struct Witness {
    uint64_t* framesSeen = nullptr;
    ~Witness() { *framesSeen = mf::Director::getInstance().frameCount(); }
};

TEST_F(EngineStateTest, WhatGoesFirstStillReachesWhatItUses) {
    mf::FileUtils::getInstance().setAssetsRoot("/assets-here");
    auto scene = mf::Scene::create();
    mf::Ref<ExitingNode> node(new ExitingNode());
    std::string assetsRootSeen;
    node->assetsRootSeen = &assetsRootSeen;
    scene->addChild(node);
    mf::Director::getInstance().runWithScene(scene);
    step(3);
    uint64_t framesSeen = 0;
    mf::EngineState::held<Witness>([&framesSeen] {
        auto w = std::make_unique<Witness>();
        w->framesSeen = &framesSeen;
        return w;
    });
    scene.reset();
    node.reset();

    restartEngine();
    // The game's objects went while the Director still ran its three frames.
    EXPECT_EQ(framesSeen, 3u);
    // The scene exited while the search paths and the store were whole; what it wrote is on disk.
    EXPECT_EQ(assetsRootSeen, "/assets-here");
    EXPECT_EQ(mf::KeyValueStore::getInstance().getInt("Diamonds", 0), 4321);
}

} // namespace
