// Texture cache: synchronous loads, deferred and asynchronous ones decoded by a worker pool sized for
// the work, the fixed hand-back at the end of the frame after the request, and uploads ahead of use.
#include "engine/render/TextureCache.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/PictureDecode.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/PictureSize.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace mf {

namespace {

// A worker with nothing to do for this long ends; loading comes in bursts (start-up, a battle).
constexpr auto kIdleBeforeEnd = std::chrono::milliseconds(200);

int coresForThisProcess() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The worker threads and their queue. The threads share ownership, so one that is just ending never
// touches a pool that is gone.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake, ended;
    // A deferred load is waited for when first drawn, which may be in the frame that asks for it; an
    // asynchronous one only at the end of the next frame. So deferred decodes run first, each kind in
    // the order asked: a screen that asks for its loads before it builds itself still gets its own
    // pictures first.
    std::deque<std::shared_ptr<PictureDecode>> queue;
    size_t deferred = 0; // the deferred decodes at the front of the queue
    int limit = 0;       // 0: one per core; below 0: none (the caller runs the queue)
    int live = 0, idle = 0;
    bool stopping = false;

    static void push(const std::shared_ptr<Pool>& pool, const std::shared_ptr<PictureDecode>& decode,
                     bool deferred) {
        bool start = false;
        {
            std::lock_guard lock(pool->mutex);
            if (deferred)
                pool->queue.insert(pool->queue.begin() + static_cast<std::ptrdiff_t>(pool->deferred++),
                                   decode);
            else
                pool->queue.push_back(decode);
            // A new thread only when the waiting ones cannot take all the work and the cores allow.
            const int most = pool->limit != 0 ? pool->limit : coresForThisProcess();
            start = pool->idle < static_cast<int>(pool->queue.size()) && pool->live < most;
            if (start) ++pool->live;
        }
        if (!start) {
            pool->wake.notify_one();
            return;
        }
        try {
            std::thread(work, pool).detach();
            return;
        } catch (const std::system_error& e) {
            // A process or system limit on threads: the count goes back and this picture decodes here,
            // where the next worker that pops it finds it taken.
            {
                std::lock_guard lock(pool->mutex);
                --pool->live;
            }
            pool->ended.notify_all();
            logOnce("decode-thread", std::string("texture: cannot start a decoding thread (") + e.what() +
                                         "); decoding on the calling thread");
        }
        if (decode->claim()) decode->run();
    }

    static void work(std::shared_ptr<Pool> pool) {
        std::unique_lock lock(pool->mutex);
        while (!pool->stopping) {
            if (!pool->queue.empty()) {
                std::shared_ptr<PictureDecode> decode = pool->pop();
                lock.unlock();
                // The main thread may have taken it already because it needed the pixels.
                if (decode->claim()) decode->run();
                decode.reset();
                lock.lock();
                continue;
            }
            ++pool->idle;
            const bool woken = pool->wake.wait_for(lock, kIdleBeforeEnd,
                                                   [&] { return pool->stopping || !pool->queue.empty(); });
            --pool->idle;
            if (woken) continue;
            if (pool->live == 1) {
                // Loading is over: hand the decoders' freed memory back to the system, off the main thread.
                lock.unlock();
                malloc_trim(0);
                lock.lock();
                if (!pool->queue.empty()) continue;
            }
            break;
        }
        --pool->live;
        lock.unlock();
        pool->ended.notify_all();
    }

    // The next decode to run; the caller holds the lock and the queue is not empty.
    std::shared_ptr<PictureDecode> pop() {
        std::shared_ptr<PictureDecode> decode = std::move(queue.front());
        queue.pop_front();
        if (deferred > 0) --deferred;
        return decode;
    }

    // Drops the queued decodes (a texture still waiting for one decodes it itself) and waits for every
    // thread to end.
    void stop() {
        std::unique_lock lock(mutex);
        stopping = true;
        queue.clear();
        deferred = 0;
        wake.notify_all();
        ended.wait(lock, [&] { return live == 0; });
        stopping = false;
    }
};

} // namespace

struct TextureCache::Impl {
    std::unordered_map<std::string, Ref<Texture2D>> textures;

    struct Request {
        Ref<Texture2D> texture;
        std::function<void(Texture2D*)> done;
        uint64_t frame;
        // Its file was still arriving when asked: it reports once decoded, at the end of a frame.
        bool arrives = false;
    };
    std::deque<Request> requests;
    // Asked for ahead of their first draw and not yet in the renderer.
    std::vector<Ref<Texture2D>> uploads;
    std::shared_ptr<Pool> pool = std::make_shared<Pool>();
    // Decodes of files still arriving (FileUtils::isArriving): queued once each file is in.
    std::vector<std::shared_ptr<PictureDecode>> arriving;

    // Queued decodes are dropped, not run: at exit the decoder may already be gone with its backend.
    ~Impl() { pool->stop(); }

    static std::string keyFor(const std::string& file, std::string& path) {
        path = FileUtils::getInstance().fullPathForFilename(file);
        return path.empty() ? "missing:" + file : path;
    }

    Ref<Texture2D> startDecode(const std::string& key, const std::string& file, const std::string& path,
                               int width, int height, bool deferred) {
        auto decode = std::make_shared<PictureDecode>(file, path, RenderServices::decoderOrDefault());
        auto tex = makeRef<Texture2D>(path, width, height, decode);
        textures[key] = tex;
        uploads.push_back(tex);
        if (FileUtils::getInstance().isArriving(path)) {
            arriving.push_back(std::move(decode));
            return tex;
        }
        decode->expect();
        Pool::push(pool, decode, deferred);
        return tex;
    }

    // Queues the decodes whose files came in, in the order they were asked for.
    void admitArrived() {
        if (arriving.empty()) return;
        auto& files = FileUtils::getInstance();
        std::erase_if(arriving, [&](const std::shared_ptr<PictureDecode>& decode) {
            if (files.isArriving(decode->path())) return false;
            decode->expect();
            Pool::push(pool, decode, false);
            return true;
        });
    }

    Ref<Texture2D> missing(const std::string& key, const std::string& file) {
        logOnce("picture:" + file, "texture: " + file + ": file not found; drawing a placeholder");
        auto tex = makeRef<Texture2D>(file, placeholderImage(), true);
        textures[key] = tex;
        return tex;
    }
};

struct TextureCachePart : EnginePart {
    std::unique_ptr<TextureCache> cache{new TextureCache()};
};

std::unique_ptr<EnginePart> makeTextureCachePart() {
    return std::make_unique<TextureCachePart>();
}

TextureCache& TextureCache::getInstance() {
    return *EngineState::get<TextureCachePart>(EngineState::Part::TextureCache).cache;
}

TextureCache::TextureCache() : mImpl(std::make_unique<Impl>()) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // Pictures are big and short-lived: buffers this large go straight back to the system when
        // freed instead of staying in a thread's allocation pool.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        // The hook outlives any one cache: it reaches whichever instance exists at the time.
        Director::addFrameEndHook([] { TextureCache::getInstance().processFrameEnd(); });
    }
}

TextureCache::~TextureCache() = default;

Ref<Texture2D> TextureCache::addImage(const std::string& file) {
    std::string path;
    std::string key = Impl::keyFor(file, path);
    if (auto it = mImpl->textures.find(key); it != mImpl->textures.end()) {
        // Asked for ahead already: take that decode (or run it here) instead of doing it twice.
        it->second->settle();
        return it->second;
    }
    if (path.empty()) return mImpl->missing(key, file);
    auto tex = makeRef<Texture2D>(
        path, 0, 0, std::make_shared<PictureDecode>(file, path, RenderServices::decoderOrDefault()));
    tex->settle(); // decodes on this thread
    mImpl->textures[key] = tex;
    return tex;
}

Ref<Texture2D> TextureCache::addImageDeferred(const std::string& file) {
    std::string path;
    std::string key = Impl::keyFor(file, path);
    if (auto it = mImpl->textures.find(key); it != mImpl->textures.end()) return it->second;
    int width = 0, height = 0;
    std::string why;
    // Over the limits, the decode refuses it at once and it is drawn as the small placeholder.
    if (path.empty() || !readPictureSize(path, width, height) || !pictureWithinLimits(width, height, why))
        return addImage(file);
    return mImpl->startDecode(key, file, path, width, height, true);
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> done) {
    Impl::Request req;
    req.done = std::move(done);
    req.frame = Director::getInstance().frameCount();
    std::string path;
    std::string key = Impl::keyFor(file, path);
    req.arrives = FileUtils::getInstance().isArriving(path);
    if (auto it = mImpl->textures.find(key); it != mImpl->textures.end())
        req.texture = it->second;
    else if (path.empty())
        req.texture = mImpl->missing(key, file);
    else
        req.texture = mImpl->startDecode(key, file, path, 0, 0, false);
    mImpl->requests.push_back(std::move(req));
}

void TextureCache::processFrameEnd() {
    const uint64_t now = Director::getInstance().frameCount();
    mImpl->admitArrived();
    // Requests are queued in frame order, so the due ones are a prefix. A request stamped after `now`
    // predates a Director reset and is due at once. One whose file was still arriving waits, and the
    // later ones behind it, until its decode is done: its file comes when it comes, and waiting for it
    // here would decode it again on this thread.
    std::vector<Impl::Request> due;
    while (!mImpl->requests.empty()) {
        auto& front = mImpl->requests.front();
        if (front.frame == now || (front.arrives && !front.texture->isReady())) break;
        due.push_back(std::move(front));
        mImpl->requests.pop_front();
    }
    for (auto& req : due) {
        req.texture->settle();
        // Call-backs may ask for more pictures; those are stamped with this frame and report next time.
        if (req.done) req.done(req.texture.get());
    }
}

void TextureCache::uploadAhead(Renderer& renderer, double budgetSeconds) {
    auto& list = mImpl->uploads;
    if (list.empty()) return; // most frames: no clock to read (a browser's costs a call out)
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (size_t i = 0; i < list.size();) {
        Texture2D* tex = list[i].get();
        if (!tex->isUploadedTo(renderer)) {
            // Never wait here: a picture still decoding goes in a later frame.
            if (!tex->isReady()) {
                ++i;
                continue;
            }
            if (std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) return;
            tex->id(renderer);
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    std::string path;
    auto it = mImpl->textures.find(Impl::keyFor(file, path));
    return it == mImpl->textures.end() ? nullptr : it->second.get();
}

Ref<Texture2D> TextureCache::getPlaceholder() {
    auto& tex = mImpl->textures["placeholder:"];
    if (!tex) tex = makeRef<Texture2D>("", placeholderImage(), true);
    return tex;
}

void TextureCache::removeAll() {
    mImpl->textures.clear();
    mImpl->uploads.clear();
}

size_t TextureCache::pendingCount() const {
    return mImpl->requests.size();
}

void TextureCache::setWorkerCount(int n) {
    std::lock_guard lock(mImpl->pool->mutex);
    mImpl->pool->limit = std::max(0, n);
}

void TextureCache::setNoWorkers() {
    std::lock_guard lock(mImpl->pool->mutex);
    mImpl->pool->limit = -1;
}

bool TextureCache::runQueuedDecodes(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    mImpl->admitArrived();
    Pool& pool = *mImpl->pool;
    std::unique_lock lock(pool.mutex);
    // Decodes still under way elsewhere keep their turn: they go back where they were, in order, each
    // kind in its part of the queue.
    std::deque<std::shared_ptr<PictureDecode>> laterDeferred, laterAsync;
    while (!pool.queue.empty()) {
        if (std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) break;
        const bool deferred = pool.deferred > 0;
        std::shared_ptr<PictureDecode> decode = pool.pop();
        if (!decode->readyToRun()) {
            (deferred ? laterDeferred : laterAsync).push_back(std::move(decode));
            continue;
        }
        lock.unlock();
        if (decode->claim()) decode->run();
        decode.reset();
        lock.lock();
    }
    pool.queue.insert(pool.queue.begin() + static_cast<std::ptrdiff_t>(pool.deferred), laterAsync.begin(),
                      laterAsync.end());
    pool.queue.insert(pool.queue.begin(), laterDeferred.begin(), laterDeferred.end());
    pool.deferred += laterDeferred.size();
    return !pool.queue.empty();
}

int TextureCache::workerThreads() const {
    std::lock_guard lock(mImpl->pool->mutex);
    return mImpl->pool->live;
}

} // namespace mf
