// Texture cache: the fixed hand-back of asynchronous loads, shared textures, placeholders for bad files.
#include "RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/TextureCache.h"

#include <string>
#include <vector>

using namespace mf;
using namespace mf::rendertest;

namespace {

class TextureCacheTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePicture("a.png", solid(8, 4, {255, 0, 0, 255}));
        writePicture("b.png", solid(3, 5, {0, 255, 0, 255}));
    }
    // Big enough that a lone worker is still busy with it when a small one is asked for.
    void writeBigPicture() { writePicture("big.png", solid(1024, 1024, {10, 20, 30, 255})); }
    // Records "name@frame" for every call-back, so order and frame show in one list.
    std::function<void(Texture2D*)> note(const std::string& name) {
        return [this, name](Texture2D* t) {
            calls.push_back(name + "@" + std::to_string(Director::getInstance().frameCount()));
            textures.push_back(t);
        };
    }
    std::vector<std::string> calls;
    std::vector<Texture2D*> textures;
};

TEST_F(TextureCacheTest, AsyncCallbacksReportAtTheEndOfTheNextFrameInRequestOrder) {
    writeBigPicture();
    for (int workers : {1, 4}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        restart();
        calls.clear();
        textures.clear();
        auto& cache = TextureCache::getInstance();
        cache.setWorkerCount(workers);
        auto scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        auto node = Node::create();
        scene->addChild(node);
        // Asked for from a timer inside frame 3: the big picture first, so a slow decode must not let
        // the small one overtake it.
        uint64_t requested = 0;
        node->scheduleOnce("load", 3.0f / 60, [&](float) {
            requested = Director::getInstance().frameCount();
            cache.addImageAsync("big.png", note("big"));
            cache.addImageAsync("b.png", [&](Texture2D* t) {
                note("b")(t);
                // Asked for by a call-back at the end of frame 4: due at the end of frame 5.
                cache.addImageAsync("a.png", note("a"));
            });
        });
        runFrames(3);
        ASSERT_EQ(requested, 3u);
        EXPECT_EQ(cache.pendingCount(), 2u);
        EXPECT_TRUE(calls.empty()) << "nothing reports in the frame of the request";
        runFrames(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"big@4", "b@4"}));
        runFrames(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"big@4", "b@4", "a@5"}));
        ASSERT_EQ(textures.size(), 3u);
        EXPECT_EQ(textures[0]->getPixelsWide(), 1024);
        EXPECT_EQ(textures[1]->getContentSize(), Size(3, 5));
        EXPECT_EQ(textures[2]->getContentSize(), Size(8, 4));
        EXPECT_EQ(cache.pendingCount(), 0u);
    }
}

TEST_F(TextureCacheTest, RequestsForOneFileShareOneTexture) {
    auto& cache = TextureCache::getInstance();
    runFrames(1);
    cache.addImageAsync("a.png", note("first"));
    cache.addImageAsync("a.png", note("second"));
    // A synchronous load while the decode is in flight takes that decode's texture.
    Ref<Texture2D> now = cache.addImage("a.png");
    runFrames(2);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], now.get());
    EXPECT_EQ(textures[1], now.get());
    // A cached file still reports through the frame-end hand-back, not at once.
    cache.addImageAsync("a.png", note("cached"));
    EXPECT_EQ(calls.size(), 2u);
    runFrames(2);
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[2], now.get());
    EXPECT_EQ(cache.getTextureForKey("a.png"), now.get());
    // The same file under its full path is the same texture.
    EXPECT_EQ(cache.addImage(path("a.png")).get(), now.get());
    EXPECT_EQ(now->getPath(), path("a.png"));
}

TEST_F(TextureCacheTest, BadPicturesGiveOnePlaceholderAndOneLogLine) {
    writeText("corrupt-cache.png", "this is not a picture");
    struct Case {
        std::string file;
        std::string fault;
    };
    for (const Case& c : {Case{"missing-cache.png", "not found"}, Case{"corrupt-cache.png", ""}}) {
        SCOPED_TRACE(c.file);
        LogLines log;
        auto& cache = TextureCache::getInstance();
        Ref<Texture2D> sync = cache.addImage(c.file);
        ASSERT_TRUE(sync);
        EXPECT_TRUE(sync->isPlaceholder());
        EXPECT_EQ(sync->getContentSize(), Size(64, 64));
        const uint8_t* p = sync->image().pixel(20, 10);
        EXPECT_TRUE(near(p, {255, 0, 255, 255}, 0)) << "magenta";
        runFrames(1);
        cache.addImageAsync(c.file, note(c.file));
        runFrames(2);
        ASSERT_EQ(textures.size(), 1u);
        EXPECT_EQ(textures[0], sync.get());
        EXPECT_EQ(log.count(c.file), 1);
        if (!c.fault.empty()) {
            EXPECT_EQ(log.count(c.fault), 1);
        }
        textures.clear();
    }
}

TEST_F(TextureCacheTest, ResetDropsPendingRequestsWithoutCallingThem) {
    writeBigPicture();
    auto& cache = TextureCache::getInstance();
    cache.addImageAsync("big.png", note("big"));
    restart();
    runFrames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(TextureCache::getInstance().pendingCount(), 0u);
}

} // namespace
