// Animated nodes and their timelines, counted in frames of the real loop: tree building, looping and
// once ranges, the last-frame call-back and what it may do, pause, and bad files.
#include "engine/anim/AnimatedNode.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "tests/TempDir.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mf;
namespace fs = std::filesystem;

namespace {

// Plain nodes only: "Marker" slides one pixel per frame (tweened from x 0 at frame 0 to x 9 at frame 9),
// so its x reads back the timeline frame on screen.
const char* kCounter = R"({
  "format": "moatfall-anim", "version": 1,
  "nodes": [
    {"name": "Body", "x": 5, "y": 6, "z": 2},
    {"name": "Marker", "parent": "Body", "x": 100, "y": 1},
    {"name": "Flag", "scale": 0.5, "z": -1}
  ],
  "duration": 10,
  "animations": [
    {"name": "D1", "start": 0, "end": 3},
    {"name": "D2", "start": 4, "end": 7},
    {"name": "Still", "start": 9, "end": 9}
  ],
  "tracks": [
    {"node": "Marker", "property": "position", "tween": true,
     "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 9, "value": [9, 0]}]},
    {"node": "Flag", "property": "visible", "keys": [{"frame": 0, "value": false}, {"frame": 2, "value": true}]},
    {"node": "Flag", "property": "scale", "keys": [{"frame": 4, "value": 2}]},
    {"node": "Body", "property": "scale", "tween": true,
     "keys": [{"frame": 4, "value": 1}, {"frame": 6, "value": 2}, {"frame": 7, "value": 2}]}
  ]
})";

// Plays timelines on nodes loaded from files in a temporary assets folder and counts the result in
// steps of the real main loop. A test calls start() to load node and timeline, play() to choose a
// range and runAction() to attach the timeline; after that each step() moves it. The Marker's x
// position equals the timeline frame, so shown() and run() read progress from the node tree
// itself. Log lines are gathered in a member, which the tests of bad files and of loading ahead
// rely on.
class Timelines : public EngineFixture {
  protected:
    void SetUp() override {
        scene = Scene::create();
        // The scene has to be the running one, or the main loop would not step the actions of the
        // nodes added to it.
        Director::getInstance().runWithScene(scene);
        FileUtils::getInstance().setAssetsRoot(root.string());
        write("counter.csb", kCounter);
        // Set last, so the list starts with what the test itself causes.
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        scene.reset();
        // The sink refers to this fixture and has to go before the fixture is destroyed.
        setLogSink({});
    }
    void write(const std::string& name, const std::string& text) {
        // Names may hold folders, such as csb/walker/1.csb, and opening a stream for writing does
        // not create them.
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // Adds the animated node to the scene and runs a fresh timeline on it.
    void start(const std::string& file = "counter.csb") {
        // Nothing plays yet after this: the test picks the range and calls runAction() itself, so
        // it can install a call-back before the first step.
        node = AnimatedNodeLoader::createNode(file);
        scene->addChild(node);
        timeline = AnimatedNodeLoader::createTimeline(file);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(timeline);
    }
    // Hides the fixture's step(n); here one call is one loop frame.
    void step() { Director::getInstance().mainLoopStep(); }
    // Counts from 1 for the first step of a test, so the fourth step is loop frame 4, also when
    // read inside a call-back.
    uint64_t loopFrame() const { return Director::getInstance().frameCount(); }
    Node* marker() const { return node->getChildByName("Body")->getChildByName("Marker"); }
    // Rounded because a tweened position is a float and may fall just beside the whole number.
    int shown() const { return static_cast<int>(std::lround(marker()->getPositionX())); }
    // The timeline frame on screen after each of the next n loop frames.
    std::vector<int> run(int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            step();
            seen.push_back(shown());
        }
        return seen;
    }

    // Declared before root, which is initialised from it.
    mf::test::TempDir tmp{"mf-anim"};
    const fs::path& root = tmp.path();
    Ref<Scene> scene;
    Ref<Node> node;
    Ref<Timeline> timeline;
    std::vector<std::string> logged;
};

using Frames = std::vector<int>;

TEST_F(Timelines, BuildsTheNodeTreeOfTheFile) {
    Ref<Node> built = AnimatedNodeLoader::createNode("counter.csb");
    // Two and not three: Marker names Body as its parent and hangs below it.
    ASSERT_EQ(built->getChildrenCount(), 2u);
    Node* body = built->getChildByName("Body");
    ASSERT_NE(body, nullptr);
    // An entry without a sprite becomes a plain Node.
    EXPECT_STREQ(body->className(), "Node");
    EXPECT_EQ(body->getPosition(), Vec2(5, 6));
    EXPECT_EQ(body->getLocalZOrder(), 2);
    Node* marker = body->getChildByName("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPosition(), Vec2(100, 1)); // the file's value until a timeline runs
    Node* flag = built->getChildByName("Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_FLOAT_EQ(flag->getScale(), 0.5f);
    EXPECT_EQ(built->getChildren().front().get(), flag); // z -1 draws first
    // Each call builds a fresh tree from the data parsed once.
    EXPECT_NE(AnimatedNodeLoader::createNode("counter.csb")->getChildByName("Body"), body);
    EXPECT_TRUE(logged.empty());
}

TEST_F(Timelines, LoopingRangeWrapsAndCallsBackOnEveryLap) {
    // D1 covers frames 0 to 3, so one lap takes four loop frames.
    start();
    std::vector<uint64_t> calls;
    timeline->setLastFrameCallFunc([&] { calls.push_back(loopFrame()); });
    ASSERT_TRUE(timeline->play("D1", true));
    node->runAction(timeline);
    // Played before it started: the first loop frame shows frame 0, then one frame per loop frame.
    EXPECT_EQ(run(9), (Frames{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    // The call comes in the loop frame that shows the last frame, 3, and not in the next one,
    // where the range wraps to 0.
    EXPECT_EQ(calls, (std::vector<uint64_t>{4, 8}));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->currentAnimation(), "D1");
}

TEST_F(Timelines, OnceRangeStopsOnItsLastFrameAndCallsBackThereOnly) {
    start();
    std::vector<std::pair<uint64_t, int>> calls; // loop frame and frame on screen
    // Recording the frame on screen shows the order inside a step: the pose for frame 7 is applied
    // first, then the function is called.
    timeline->setLastFrameCallFunc([&] { calls.push_back({loopFrame(), shown()}); });
    timeline->play("D2", false);
    node->runAction(timeline);
    // The range ends in the fourth loop frame. The other four keep the last pose and do not call
    // back again.
    EXPECT_EQ(run(8), (Frames{4, 5, 6, 7, 7, 7, 7, 7}));
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, int>>{{4, 7}}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 7);
}

TEST_F(Timelines, PlayOnARunningTimelineShowsTheFirstFrameAtOnce) {
    start();
    timeline->play("D1", true);
    node->runAction(timeline);
    // Leaves D1 in the middle, at frame 1, so the switch below happens well before its end and the
    // new function has not been called.
    run(2);
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    ASSERT_TRUE(timeline->play("D2", false));
    EXPECT_EQ(shown(), 4); // before any further loop frame
    // play() has already shown frame 4, so the next step moves on to 5. When play() comes before
    // the timeline runs, the first step shows the first frame instead.
    EXPECT_EQ(run(4), (Frames{5, 6, 7, 7}));
    EXPECT_EQ(calls, 1);
    // Played again from a timer, after the actions of that loop frame have stepped.
    scene->schedule("replay", 0, [&](float) {
        // The timer fires in each loop frame, so the test on the number makes the replay happen
        // once.
        if (loopFrame() == 8) timeline->play("D1", false);
    });
    // These are loop frames 7 to 11. D2 still rests on 7 in the first; in frame 8 the timer starts
    // D1 after the action has stepped, so 0 is on screen at once and is not skipped. The finished
    // timeline needs no second runAction(), and reaching 3 makes the second call.
    EXPECT_EQ(run(5), (Frames{7, 0, 1, 2, 3}));
    EXPECT_EQ(calls, 2);
}

TEST_F(Timelines, SingleFrameRanges) {
    start();
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("Still", false);
    node->runAction(timeline);
    // The only frame is first and last at once, so the call comes in the first step, and the two
    // that follow are at rest.
    EXPECT_EQ(run(3), (Frames{9, 9, 9}));
    EXPECT_EQ(calls, 1);
    timeline->play("Still", true);
    EXPECT_EQ(run(3), (Frames{9, 9, 9}));
    // One call from the single play plus three looping steps. play() shows the frame by itself but
    // does not count as a lap.
    EXPECT_EQ(calls, 4); // every step of a one-frame loop is a lap
}

TEST_F(Timelines, CallBackMayChainAnotherRangeAndReplaceItself) {
    start();
    std::vector<std::string> calls;
    // "Play D2 once; at its end play D1 looping."
    timeline->setLastFrameCallFunc([&] {
        calls.push_back("D2 end");
        // Starting a range from inside the call-back takes effect in the same step, although D2
        // has just finished.
        timeline->play("D1", true);
        // Replaces the function while it is still running. From here on the end of a range reaches
        // the new function, so "D2 end" is recorded once.
        timeline->setLastFrameCallFunc([&] { calls.push_back("D1 lap at " + std::to_string(loopFrame())); });
    });
    timeline->play("D2", false);
    // D2 shows 4, 5 and 6 in loop frames 1 to 3. In frame 4 it reaches 7, the call-back puts D1 on
    // 0, and that is what is seen. D1 then comes to frame 3 in loop frames 7 and 11.
    node->runAction(timeline);
    // D2's last frame is replaced in the same loop frame by D1's first.
    EXPECT_EQ(run(12), (Frames{4, 5, 6, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"D2 end", "D1 lap at 7", "D1 lap at 11"}));
    EXPECT_EQ(timeline->currentAnimation(), "D1");
}

TEST_F(Timelines, CallBackMayRemoveTheNodeAndDropEveryHandle) {
    start();
    int calls = 0;
    timeline->setLastFrameCallFunc([&] {
        ++calls;
        // Happens in the middle of the timeline's own step, so the engine must keep node and
        // action alive until that step returns.
        node->removeFromParent();
        node.reset();
        timeline.reset(); // the running step still holds it
    });
    timeline->play("D1", true);
    node->runAction(timeline);
    // Steps directly and not through run(), which would look for the Marker through the node
    // handle that the call-back has cleared.
    for (int i = 0; i < 10; ++i)
        step();
    // Ten steps would complete two laps of D1, at loop frames 4 and 8, so a single call shows that
    // the timeline stopped with its node.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Timelines, PausingTheNodeFreezesTheTimeline) {
    start();
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("D1", true);
    node->runAction(timeline);
    EXPECT_EQ(run(3), (Frames{0, 1, 2}));
    node->pause();
    // The main loop goes on for five frames while the pose stays, and the paused frames are not
    // made up for later.
    EXPECT_EQ(run(5), (Frames{2, 2, 2, 2, 2}));
    EXPECT_EQ(calls, 0);
    node->resume();
    // Goes on with frame 3, the one after the frozen frame, which is also the end of the lap and
    // brings the first call.
    EXPECT_EQ(run(3), (Frames{3, 0, 1}));
    EXPECT_EQ(calls, 1);
}

TEST_F(Timelines, UnknownAnimationChangesNothing) {
    start();
    timeline->play("D2", true);
    node->runAction(timeline);
    // D2 is now on its second frame, 5, so a restart by one of the failed calls would show as 4.
    run(2);
    EXPECT_FALSE(timeline->play("D9", false));
    EXPECT_FALSE(timeline->play("", true));
    EXPECT_EQ(timeline->currentAnimation(), "D2");
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    EXPECT_TRUE(timeline->isPlaying());
    // The next frame is 6 and the range wraps from 7 to 4, so position, range and looping all
    // survived.
    EXPECT_EQ(run(3), (Frames{6, 7, 4})); // still looping D2
}

TEST_F(Timelines, TracksHoldTweenAndFallBackToTheNodesOwnValue) {
    start();
    Node* flag = node->getChildByName("Flag");
    Node* body = node->getChildByName("Body");
    timeline->play("D1", false);
    node->runAction(timeline);
    step(); // frame 0
    EXPECT_FALSE(flag->isVisible());
    // The scale track has its first key at frame 4. Until then the value from the file's node
    // entry applies, not the key's 2.
    EXPECT_FLOAT_EQ(flag->getScale(), 0.5f); // before the first key: the file's node value
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f);
    // Frame 2 is where the visible track has its second key. It switches there with nothing in
    // between, as the track has no tween.
    run(2); // frame 2
    EXPECT_TRUE(flag->isVisible());
    // play() applies the tracks for frame 4 at once, so the values can be checked without a step.
    timeline->play("D2", false); // frame 4
    EXPECT_FLOAT_EQ(flag->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f);
    step(); // frame 5: halfway between 1 at frame 4 and 2 at frame 6
    EXPECT_FLOAT_EQ(body->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(flag->getScale(), 2.0f); // no tween: holds
    // Frame 6, where the tween reaches its key.
    step();
    EXPECT_FLOAT_EQ(body->getScale(), 2.0f);
    // Going back must undo what later keys did: the scale of 2 has no key at or before frame 0, so
    // the node's own 0.5 has to be put back.
    timeline->play("D1", false); // back before the keys: the node's own values return
    EXPECT_FLOAT_EQ(flag->getScale(), 0.5f);
    EXPECT_FALSE(flag->isVisible());
    EXPECT_EQ(shown(), 0);
}

TEST_F(Timelines, SpritesLoadTheirFrameListsAndFollowTheSpriteTrack) {
    std::string frames;
    // Three pictures of 10 by 12 side by side, starting at x 0, 10 and 20, which fill the sheet of
    // 30 by 12 named in the list.
    for (int i = 0; i < 3; ++i)
        frames += "<key>walk-" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                  std::to_string(i * 10) + ",0},{10,12}}</string></dict>";
    write("csb/walker/1.plist", "<plist><dict><key>frames</key><dict>" + frames +
                                    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                    "<key>size</key><string>{30,12}</string><key>textureFileName</key>"
                                    "<string>1.png</string></dict></dict></plist>");
    write("csb/walker/1.csb",
          R"({"format": "moatfall-anim", "version": 1, "frameLists": ["csb/walker/1.plist"],
      "nodes": [{"name": "Legs", "sprite": "walk-0.png"}], "duration": 6,
      "animations": [{"name": "D1", "start": 0, "end": 5}],
      "tracks": [{"node": "Legs", "property": "sprite",
                  "keys": [{"frame": 2, "value": "walk-1.png"}, {"frame": 4, "value": "walk-2.png"}]}]})");
    // Makes the check after createNode() mean something: the list was not loaded before, so the
    // file's frameLists entry is what brought it in.
    ASSERT_FALSE(SpriteFrameCache::getInstance().isFileLoaded("csb/walker/1.plist"));
    node = AnimatedNodeLoader::createNode("csb/walker/1.csb");
    EXPECT_TRUE(SpriteFrameCache::getInstance().isFileLoaded("csb/walker/1.plist"));
    scene->addChild(node);
    // The sprite entry decides the class, so the node has to be a Sprite here.
    auto* legs = dynamic_cast<Sprite*>(node->getChildByName("Legs"));
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->getPicture(), "walk-0.png");
    EXPECT_EQ(legs->getTextureRect().size, Size(10, 12));
    timeline = AnimatedNodeLoader::createTimeline("csb/walker/1.csb");
    timeline->play("D1", true);
    node->runAction(timeline);
    std::vector<std::string> pictures;
    for (int i = 0; i < 7; ++i) {
        step();
        pictures.push_back(legs->getPicture());
    }
    // Frames 0 and 1 come before the first key and show the node's own picture. Each key then
    // holds until the next, and the seventh step wraps to frame 0, where the own picture returns.
    EXPECT_EQ(pictures, (std::vector<std::string>{"walk-0.png", "walk-0.png", "walk-1.png", "walk-1.png",
                                                  "walk-2.png", "walk-2.png", "walk-0.png"}));
    // The rectangle follows the name: walk-2.png starts at x 20, walk-0.png at 0.
    EXPECT_EQ(legs->getTextureRect().origin, Vec2(0, 0));
}

TEST_F(Timelines, LoadAheadReadsTheFileAndItsFrameListsBeforeTheFirstNode) {
    write("csb/flag/1.plist", "<plist><dict><key>frames</key><dict><key>flag.png</key><dict><key>frame</key>"
                              "<string>{{0,0},{8,8}}</string></dict></dict><key>metadata</key><dict>"
                              "<key>format</key><integer>2</integer><key>size</key><string>{8,8}</string>"
                              "<key>textureFileName</key><string>1.png</string></dict></dict></plist>");
    write("csb/flag/1.csb", R"({"format": "moatfall-anim", "version": 1, "frameLists": ["csb/flag/1.plist"],
      "nodes": [{"name": "Cloth", "sprite": "flag.png"}], "duration": 1,
      "animations": [{"name": "D1", "start": 0, "end": 0}]})");
    write("broken.csb", "{\"format\": \"moatfall-anim\",");
    // No node exists yet and none is made here; both the good and the broken file are read for
    // later use.
    AnimatedNodeLoader::loadAhead("csb/flag/1.csb");
    AnimatedNodeLoader::loadAhead("broken.csb");
    EXPECT_TRUE(SpriteFrameCache::getInstance().isFileLoaded("csb/flag/1.plist"));
    // The fault is told when the file is read ahead, and only then.
    auto faults = [this] {
        // Counts just the lines that name the broken file, whatever else was logged.
        return std::count_if(logged.begin(), logged.end(),
                             [](const std::string& l) { return l.find("broken.csb") != std::string::npos; });
    };
    EXPECT_EQ(faults(), 1);
    // A baseline and not a fixed number, since loading may have logged other lines than the one
    // counted above.
    const size_t told = logged.size();
    // Nothing is read again: the nodes come whole with the files gone.
    fs::remove_all(root / "csb");
    // The broken file goes too: a second attempt to read it would have to report it as not found
    // and add a line.
    fs::remove(root / "broken.csb");
    Ref<Node> flag = AnimatedNodeLoader::createNode("csb/flag/1.csb");
    auto* cloth = dynamic_cast<Sprite*>(flag->getChildByName("Cloth"));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->getTextureRect().size, Size(8, 8));
    EXPECT_TRUE(AnimatedNodeLoader::createTimeline("csb/flag/1.csb"));
    // The failure is remembered like a success, so the file gives an empty node and no new
    // message.
    EXPECT_EQ(AnimatedNodeLoader::createNode("broken.csb")->getChildrenCount(), 0u);
    EXPECT_EQ(logged.size(), told);
}

TEST_F(Timelines, BadFilesLogOnceAndGiveAnEmptyNode) {
    write("broken.csb", "{\"format\": \"moatfall-anim\",");
    // A duration of 4 has frames 0 to 3, so an end of 4 lies one past the last. The fault names
    // the entry by its index in the list.
    write("wrong.csb", R"({"format": "moatfall-anim", "version": 1, "nodes": [], "duration": 4,
                          "animations": [{"name": "D1", "start": 0, "end": 4}]})");
    struct Case {
        const char* file;
        const char* fault;
    };
    for (Case c : {Case{"missing.csb", "not found"}, Case{"broken.csb", "line 1"},
                   Case{"wrong.csb", "animations[0]"}}) {
        // Cleared for each file, so the count below belongs to this one alone.
        logged.clear();
        // Three rounds ask for both a node and a timeline, six requests in all, and still a single
        // line is logged.
        for (int i = 0; i < 3; ++i) {
            Ref<Node> empty = AnimatedNodeLoader::createNode(c.file);
            ASSERT_TRUE(empty) << c.file;
            EXPECT_EQ(empty->getChildrenCount(), 0u) << c.file;
            // A node is always given, but a timeline is not, so callers have to test the timeline
            // before they play it.
            EXPECT_FALSE(AnimatedNodeLoader::createTimeline(c.file)) << c.file;
        }
        // An ASSERT, because the next checks read the first line.
        ASSERT_EQ(logged.size(), 1u) << c.file;
        EXPECT_NE(logged[0].find(c.file), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.fault), std::string::npos) << logged[0];
    }
    // The empty node is a normal node: it runs in the scene like any other.
    Ref<Node> empty = AnimatedNodeLoader::createNode("missing.csb");
    scene->addChild(empty);
    step();
}

} // namespace
