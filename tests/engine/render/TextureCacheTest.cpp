// Texture cache: the fixed hand-back of asynchronous loads, shared textures, placeholders for bad files.
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/PictureSize.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/PictureHeaders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <thread>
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

TEST_F(TextureCacheTest, DeferredTexturesKnowTheirSizeAtOnceAndTakeTheirPixelsWhenNeeded) {
    writeBigPicture();
    auto& cache = TextureCache::getInstance();
    Ref<Texture2D> big = cache.addImageDeferred("big.png");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->isDecoding());
    EXPECT_EQ(big->getContentSize(), Size(1024, 1024)) << "from the header";
    EXPECT_TRUE(big->isDecoding()) << "the size alone does not wait for the pixels";
    // Every later request is the same texture, and a synchronous one waits for (or runs) its decode.
    EXPECT_EQ(cache.addImageDeferred("big.png").get(), big.get());
    EXPECT_EQ(cache.addImage("big.png").get(), big.get());
    EXPECT_FALSE(big->isDecoding());
    EXPECT_FALSE(big->isPlaceholder());
    EXPECT_TRUE(near(big->image().pixel(1023, 1023), {10, 20, 30, 255}, 0));
}

// A screen may ask for loads reported next frame before it builds the sprites it draws at once: the
// sprites' pictures still decode first, each kind in the order asked, and each hand-back is unchanged.
TEST_F(TextureCacheTest, DeferredDecodesRunBeforeAsynchronousOnes) {
    struct Recording : ImageDecoder {
        ImageDecoder* real = nullptr;
        std::vector<std::string> order;
        bool decode(const std::string& path, Image& out, std::string& error) override {
            order.push_back(path.substr(path.find_last_of('/') + 1));
            return real->decode(path, out, error);
        }
    } recording;
    recording.real = decoder.get();
    RenderServices::get().decoder = &recording;
    for (const char* name : {"c.png", "d.png", "e.png"})
        writePicture(name, solid(2, 2, {0, 0, 255, 255}));
    auto& cache = TextureCache::getInstance();
    cache.setNoWorkers();
    cache.addImageAsync("a.png", note("a"));
    Ref<Texture2D> c = cache.addImageDeferred("c.png");
    cache.addImageAsync("b.png", note("b"));
    Ref<Texture2D> d = cache.addImageDeferred("d.png");
    cache.addImageAsync("e.png", note("e"));
    EXPECT_FALSE(cache.runQueuedDecodes(10.0));
    EXPECT_EQ(recording.order, (std::vector<std::string>{"c.png", "d.png", "a.png", "b.png", "e.png"}));
    runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1", "b@1", "e@1"}));
    EXPECT_FALSE(c->isPlaceholder());
    EXPECT_FALSE(d->isPlaceholder());
    RenderServices::get().decoder = decoder.get();
}

TEST_F(TextureCacheTest, DeferredPicturesThatFailToDecodeBecomePlaceholdersOfTheirSize) {
    // A real header followed by nothing: the size is known, the pixels never come.
    writePicture("whole.png", solid(40, 30, {1, 2, 3, 255}));
    std::string bytes = *FileUtils::getInstance().getContents("whole.png");
    writeText("cut.png", bytes.substr(0, 40));
    writeText("text.png", "not a picture at all");
    LogLines log;
    auto& cache = TextureCache::getInstance();
    Ref<Texture2D> cut = cache.addImageDeferred("cut.png");
    EXPECT_EQ(cut->getContentSize(), Size(40, 30));
    EXPECT_TRUE(cut->isPlaceholder());
    EXPECT_EQ(cut->getContentSize(), Size(40, 30)) << "the layout made with the header's size holds";
    EXPECT_EQ(cut->image().width, 40);
    EXPECT_TRUE(near(cut->image().pixel(20, 10), {255, 0, 255, 255}, 0)) << "magenta";
    EXPECT_EQ(log.count("cut.png"), 1);
    // A bigger one keeps its size for the layout, with few pixels (stretched when drawn).
    writeText("cut-big.png", mf::test::pngClaiming(400, 300));
    Ref<Texture2D> big = cache.addImageDeferred("cut-big.png");
    EXPECT_TRUE(big->isPlaceholder());
    EXPECT_EQ(big->getContentSize(), Size(400, 300));
    EXPECT_EQ(big->image().width, 64);
    EXPECT_EQ(big->image().height, 48);
    // Without a readable header the picture loads at once, as a 64 x 64 placeholder.
    Ref<Texture2D> text = cache.addImageDeferred("text.png");
    EXPECT_FALSE(text->isDecoding());
    EXPECT_TRUE(text->isPlaceholder());
    EXPECT_EQ(text->getContentSize(), Size(64, 64));
    EXPECT_EQ(log.count("text.png"), 1);
}

// A header is outside input: a size over the limits is refused before any pixel is allocated, whichever
// way the picture is asked for, with one line naming it and the small placeholder.
TEST_F(TextureCacheTest, PicturesOverTheLimitsAreRefusedFromTheirHeader) {
    // A BMP or GIF under a picture's name is decoded by SDL_image, which allocates what its header says
    // before it reads a pixel.
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"long.png", mf::test::pngClaiming(16385, 4), "over the limit of 16384 a side"},
        {"huge.png", mf::test::pngClaiming(16384, 16384), "over the limit of 33554432 pixels"},
        {"lying.png", mf::test::pngClaiming(65500, 65500), "over the limit of 16384 a side"},
        {"bmp.png", mf::test::bmpClaiming(65535, 65535), "over the limit of 16384 a side"},
        {"wide-bmp.jpg", mf::test::bmpClaiming(30000, 30000), "over the limit of 16384 a side"},
        {"gif.png", mf::test::gifClaiming(16384, 16384), "over the limit of 33554432 pixels"},
    };
    enum class Ask { Now, Deferred, Async };
    for (Ask ask : {Ask::Now, Ask::Deferred, Ask::Async}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + ", asked " + std::to_string(int(ask)));
            restart();
            writeText(c.file, c.bytes);
            LogLines log;
            auto& cache = TextureCache::getInstance();
            Ref<Texture2D> t;
            if (ask == Ask::Now) t = cache.addImage(c.file);
            if (ask == Ask::Deferred) t = cache.addImageDeferred(c.file);
            if (ask == Ask::Async) {
                cache.addImageAsync(c.file, note(c.file));
                runFrames(2);
                ASSERT_FALSE(textures.empty());
                t = textures.back();
            }
            ASSERT_TRUE(t);
            EXPECT_TRUE(t->isPlaceholder());
            EXPECT_EQ(t->getContentSize(), Size(64, 64));
            EXPECT_EQ(t->image().width, 64);
            EXPECT_EQ(log.count(c.file), 1);
            EXPECT_EQ(log.count(c.reason), 1) << c.reason;
        }
    }
}

TEST_F(TextureCacheTest, ARendererWithSmallerTexturesLowersTheLimit) {
    writeText("wide.png", mf::test::pngClaiming(4097, 8));
    std::string why;
    EXPECT_TRUE(pictureWithinLimits(4097, 8, why));
    setRendererTextureSide(4096);
    LogLines log;
    EXPECT_FALSE(pictureWithinLimits(4097, 8, why));
    EXPECT_TRUE(TextureCache::getInstance().addImage("wide.png")->isPlaceholder());
    EXPECT_EQ(log.count("over the limit of 4096 a side"), 1);
    setRendererTextureSide(0);
    EXPECT_TRUE(pictureWithinLimits(4097, 8, why));
}

// Decodes in flight share one budget of pixels: a picture that fits waits for room, never fails.
TEST_F(TextureCacheTest, DecodesWaitForRoomInThePixelBudget) {
    std::string error;
    auto whole = std::make_unique<DecodeRoom>();
    ASSERT_TRUE(whole->reserve(8192, 4096, error)) << error; // the whole budget
    std::atomic<bool> reserved{false};
    std::thread next([&] {
        DecodeRoom room;
        std::string e;
        reserved = room.reserve(16, 16, e);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(reserved) << "room is given only when there is some";
    whole.reset();
    next.join();
    EXPECT_TRUE(reserved);
}

// Whatever a decoder throws on a worker is that picture's fault: one line and a placeholder.
TEST_F(TextureCacheTest, ADecodeThatThrowsOnAWorkerIsReported) {
    struct Throwing : ImageDecoder {
        bool decode(const std::string& path, Image&, std::string&) override {
            if (path.find("a.png") != std::string::npos) throw std::bad_alloc();
            throw std::runtime_error("broken codec");
        }
    } throwing;
    RenderServices::get().decoder = &throwing;
    LogLines log;
    auto& cache = TextureCache::getInstance();
    cache.addImageAsync("a.png", note("a"));
    cache.addImageAsync("b.png", note("b"));
    runFrames(2);
    ASSERT_EQ(textures.size(), 2u);
    for (Texture2D* t : textures)
        EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(log.count("a.png: out of memory while decoding"), 1);
    EXPECT_EQ(log.count("b.png: decoding failed: broken codec"), 1);
    RenderServices::get().decoder = decoder.get();
}

TEST_F(TextureCacheTest, FrameListsHoldTheirAtlasWithoutWaitingForItsDecode) {
    writeBigPicture();
    writeText("big.plist", R"(<plist><dict><key>frames</key><dict>
        <key>f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
        <key>size</key><string>{1024,1024}</string>
        <key>textureFileName</key><string>big.png</string></dict></dict></plist>)");
    auto& cache = TextureCache::getInstance();
    // The start-up pattern: the picture asked for asynchronously, then its frame list.
    cache.addImageAsync("big.png", note("big"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("big.plist"));
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("f.png");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->texture->isDecoding());
    runFrames(1);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], f->texture.get());
    EXPECT_FALSE(f->texture->isDecoding()) << "the hand-back settles it";
}

TEST_F(TextureCacheTest, WorkersAreStartedForTheWorkAndEndWhenIdle) {
    for (int i = 0; i < 6; ++i)
        writePicture("p" + std::to_string(i) + ".png", solid(256, 256, {uint8_t(i), 0, 0, 255}));
    struct Case {
        int limit, pictures, most;
    } cases[] = {{8, 2, 2}, {1, 6, 1}, {3, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", pictures " + std::to_string(c.pictures));
        restart();
        auto& cache = TextureCache::getInstance();
        cache.setWorkerCount(c.limit);
        std::vector<Ref<Texture2D>> held;
        for (int i = 0; i < c.pictures; ++i) {
            held.push_back(cache.addImageDeferred("p" + std::to_string(i) + ".png"));
            EXPECT_LE(cache.workerThreads(), c.most);
        }
        for (auto& t : held)
            EXPECT_FALSE(t->isPlaceholder());
        // Idle workers end by themselves once the decoding is over.
        for (int tries = 0; tries < 100 && cache.workerThreads() > 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(cache.workerThreads(), 0);
    }
}

TEST_F(TextureCacheTest, PicturesAskedForAheadAreUploadedWithinTheBudget) {
    auto renderer = createOffscreenRenderer(64, 64);
    ASSERT_TRUE(renderer);
    auto& cache = TextureCache::getInstance();
    cache.addImageAsync("a.png", note("a"));
    Ref<Texture2D> b = cache.addImageDeferred("b.png");
    runFrames(2);
    ASSERT_EQ(textures.size(), 1u);
    Ref<Texture2D> a(textures[0]);
    b->settle();
    cache.uploadAhead(*renderer, 0);
    EXPECT_FALSE(a->isUploadedTo(*renderer)) << "no budget, no upload";
    cache.uploadAhead(*renderer, 10);
    EXPECT_TRUE(a->isUploadedTo(*renderer));
    EXPECT_TRUE(b->isUploadedTo(*renderer));
    EXPECT_TRUE(a->image().empty()) << "the CPU pixels go once the renderer has them";
    // A picture loaded synchronously is drawn at once anyway; it is not uploaded ahead.
    writePicture("c.png", solid(2, 2, {1, 1, 1, 255}));
    Ref<Texture2D> sync = cache.addImage("c.png");
    cache.uploadAhead(*renderer, 10);
    EXPECT_FALSE(sync->isUploadedTo(*renderer));
}

TEST_F(TextureCacheTest, PictureSizesComeFromTheHeadersOfTheFormatsDecoded) {
    const std::string assets = MOATFALL_TEST_ASSETS;
    std::string png = *FileUtils::getInstance().getContents("a.png");
    writeText("short.png", png.substr(0, 20));
    writeText("jpeg-without-frame.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x04"
                                                    "ab\xFF\xDA",
                                                    10));
    writeText("small.bmp", mf::test::bmpClaiming(3, 2));
    writeText("one.gif", mf::test::gifClaiming(1, 1));
    writeText("tga.png", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\0", 18));
    struct Case {
        std::string file;
        bool ok;
    } cases[] = {
        {path("a.png"), true},
        {assets + "/loadbg_0.jpg", true},
        {assets + "/mainlayer/bg_0.jpg", true},
        {assets + "/loadtip.png", true},
        {path("small.bmp"), true},
        {path("one.gif"), true},
        {path("short.png"), false},
        {path("tga.png"), false}, // a format whose size is not read: not decoded either
        {path("jpeg-without-frame.jpg"), false},
        {assets + "/csb/boss1/1.plist", false},
        {path("absent.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int w = 0, h = 0;
        ASSERT_EQ(readPictureSize(c.file, w, h), c.ok);
        Image full;
        std::string error;
        if (!c.ok) {
            EXPECT_FALSE(decoder->decode(c.file, full, error))
                << "nothing is decoded before its size is known";
            continue;
        }
        // The very size a full decode gives.
        ASSERT_TRUE(decoder->decode(c.file, full, error)) << error;
        EXPECT_EQ(w, full.width);
        EXPECT_EQ(h, full.height);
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

namespace {

// A decoder that has some files decoded elsewhere (as a browser's own decoder does): it hears which
// decodes are queued, says which are still under way, and hands its pictures over as pixels kept
// outside, which come in as rows when asked for.
struct Outside : OutsidePixels {
    Image rows;
    bool works = true;
    bool writeRows(uint8_t* rgba) override {
        if (works) std::copy(rows.rgba.begin(), rows.rgba.end(), rgba);
        return works;
    }
};
struct DecodingElsewhere : ImageDecoder {
    std::vector<std::string> expected, decoded;
    std::set<std::string> busy;
    bool rowsCome = true;
    static std::string name(const std::string& path) {
        return std::filesystem::path(path).filename().string();
    }
    void expect(const std::string& path) override { expected.push_back(name(path)); }
    bool ready(const std::string& path) override { return !busy.count(name(path)); }
    bool decode(const std::string& path, Image& out, std::string&) override {
        decoded.push_back(name(path));
        auto outside = std::make_shared<Outside>();
        outside->rows = solid(2, 2, {7, 8, 9, 128});
        outside->works = rowsCome;
        out = Image{};
        out.width = out.height = 2;
        out.outside = outside;
        return true;
    }
};

} // namespace

TEST_F(TextureCacheTest, QueuedDecodesStillUnderWayElsewhereKeepTheirTurn) {
    DecodingElsewhere elsewhere;
    RenderServices::get().decoder = &elsewhere;
    auto& cache = TextureCache::getInstance();
    cache.setNoWorkers();
    for (const char* name : {"c.png", "d.png", "e.png"})
        writePicture(name, solid(2, 2, {0, 0, 255, 255}));
    elsewhere.busy = {"b.png", "c.png", "d.png"};
    Ref<Texture2D> a = cache.addImageDeferred("a.png"), b = cache.addImageDeferred("b.png"),
                   c = cache.addImageDeferred("c.png");
    cache.addImageAsync("d.png", nullptr);
    EXPECT_EQ(elsewhere.expected, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
    EXPECT_TRUE(cache.runQueuedDecodes(10)) << "three are still decoding elsewhere";
    EXPECT_EQ(elsewhere.decoded, std::vector<std::string>{"a.png"});
    // Needed now, a picture decodes here whatever is under way elsewhere.
    EXPECT_FALSE(c->isPlaceholder());
    EXPECT_EQ(elsewhere.decoded, (std::vector<std::string>{"a.png", "c.png"}));
    // The ones passed over kept their places: a deferred load asked for now still goes before the
    // asynchronous one.
    Ref<Texture2D> e = cache.addImageDeferred("e.png");
    elsewhere.busy.clear();
    EXPECT_FALSE(cache.runQueuedDecodes(10));
    EXPECT_EQ(elsewhere.decoded, (std::vector<std::string>{"a.png", "c.png", "b.png", "e.png", "d.png"}));
    runFrames(2);
    RenderServices::get().decoder = decoder.get();
}

TEST_F(TextureCacheTest, PixelsKeptOutsideComeInAsRowsWhereARendererNeedsThem) {
    auto renderer = createOffscreenRenderer(8, 8);
    ASSERT_TRUE(renderer);
    for (bool rowsCome : {true, false}) {
        SCOPED_TRACE(rowsCome ? "rows come" : "rows do not come");
        restart();
        DecodingElsewhere elsewhere;
        elsewhere.rowsCome = rowsCome;
        RenderServices::get().decoder = &elsewhere;
        Ref<Texture2D> t = TextureCache::getInstance().addImageDeferred("a.png");
        t->settle();
        // The software renderer takes no pictures kept outside: it has the rows brought in.
        EXPECT_EQ(t->id(*renderer) != 0, rowsCome);
        Ref<Texture2D> again = TextureCache::getInstance().addImageDeferred("b.png");
        const Image& rows = again->image();
        if (rowsCome) {
            ASSERT_EQ(rows.rgba.size(), 16u);
            EXPECT_EQ(rows.rgba[3], 128);
            EXPECT_FALSE(rows.outside);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        RenderServices::get().decoder = decoder.get();
    }
}

// The browser starts the game before the files its start loads only asynchronously are in: a load of a
// file still arriving waits for it (the later loads behind it, in order), and the frame list naming it
// holds the texture that then gets its pixels; one that never comes is drawn as a missing picture is.
TEST_F(TextureCacheTest, AsynchronousLoadsWaitForFilesStillArriving) {
    const std::string atlas = R"(<plist><dict><key>frames</key><dict>
        <key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
        <key>size</key><string>{8,6}</string>
        <key>textureFileName</key><string>late.png</string></dict></dict></plist>)";
    for (bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "decoding threads" : "no threads, the queue run between frames");
        restart();
        calls.clear();
        textures.clear();
        LogLines log;
        std::set<std::string> arriving{path("late.png"), path("never.png")};
        auto& files = FileUtils::getInstance();
        files.setArrivals([&](const std::string& p) { return arriving.count(p) > 0; });
        auto& cache = TextureCache::getInstance();
        if (!threads) cache.setNoWorkers();
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                runFrames(1);
                if (!threads) cache.runQueuedDecodes(10);
            }
        };
        writeText("late.plist", atlas);
        cache.addImageAsync("late.png", note("late"));
        cache.addImageAsync("a.png", note("a"));
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("late.plist"));
        SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("f.png");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->texture.get(), cache.getTextureForKey("late.png"));
        EXPECT_FALSE(cache.runQueuedDecodes(10)) << "nothing to decode before the file is in";
        frames(5);
        EXPECT_TRUE(calls.empty()) << "reported before its file came";
        writePicture("late.png", solid(8, 6, {9, 9, 9, 255}));
        frames(1);
        EXPECT_TRUE(calls.empty()) << "written, but the page has not said it is in";
        // Frames until `n` loads have reported (a decoding thread takes its time).
        auto framesUntil = [&](size_t n) {
            for (int i = 0; i < 2000 && calls.size() < n; ++i) {
                frames(1);
                if (calls.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        arriving.erase(path("late.png"));
        framesUntil(2);
        const uint64_t reported = Director::getInstance().frameCount();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls, (std::vector<std::string>{"late@" + std::to_string(reported),
                                                   "a@" + std::to_string(reported)}));
        EXPECT_EQ(textures[0], f->texture.get());
        EXPECT_FALSE(textures[0]->isPlaceholder());
        EXPECT_EQ(textures[0]->getContentSize(), Size(8, 6));
        EXPECT_FALSE(textures[1]->isPlaceholder());

        // A file given up on (its download failed) is a missing picture, and the loads go on.
        cache.addImageAsync("never.png", note("never"));
        frames(3);
        EXPECT_EQ(calls.size(), 2u);
        arriving.clear();
        framesUntil(3);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_TRUE(textures[2]->isPlaceholder());
        EXPECT_EQ(log.count("never.png"), 1);
        EXPECT_EQ(log.count("late.png"), 0) << "no fault said of the file that came";
        files.setArrivals(nullptr);
    }
}
