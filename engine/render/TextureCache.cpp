// Texture cache: synchronous loads, worker-thread decoding for asynchronous ones, and the fixed
// hand-back at the end of the frame after the request.
#include "engine/render/TextureCache.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace mf {

namespace {

// One decode, shared by every request for the same file while it is in flight.
struct DecodeJob {
    std::string key;  // cache key: the full path, or the name when it was not found
    std::string name; // the name as asked for (for the log line)
    std::string path; // empty when the file does not exist
    ImageDecoder* decoder = nullptr;
    Image image;
    std::string error;
    bool ok = false;
    bool done = false;
    Ref<Texture2D> adopted; // main thread only
};

// A picture that cannot be missed: magenta with a dark cross, so layout and faults both show.
Image placeholderImage() {
    constexpr int n = 64;
    Image img;
    img.width = img.height = n;
    img.rgba.resize(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = img.pixel(x, y);
            bool mark = x == y || x == n - 1 - y || x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            p[0] = mark ? 96 : 255;
            p[1] = 0;
            p[2] = mark ? 96 : 255;
            p[3] = 255;
        }
    return img;
}

void decodeJob(DecodeJob& job) {
    if (job.path.empty()) {
        job.error = "file not found";
        return;
    }
    if (!job.decoder) {
        job.error = "no image decoder";
        return;
    }
    job.ok = job.decoder->decode(job.path, job.image, job.error);
    if (job.ok && job.image.empty()) {
        job.ok = false;
        job.error = "picture has no pixels";
    }
}

} // namespace

struct TextureCache::Impl {
    std::unordered_map<std::string, Ref<Texture2D>> textures;

    struct Request {
        std::shared_ptr<DecodeJob> job;
        Ref<Texture2D> ready; // already cached when asked for
        std::function<void(Texture2D*)> done;
        uint64_t frame;
    };
    std::deque<Request> requests;
    std::unordered_map<std::string, std::shared_ptr<DecodeJob>> inFlight;

    // Worker pool; all fields below are guarded by `mutex`.
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<std::shared_ptr<DecodeJob>> queue;
    std::vector<std::thread> workers;
    int workerCount = 0;
    bool stopping = false;

    // Queued decodes are dropped, not run: at exit the decoder may already be gone with its backend.
    ~Impl() { stopWorkers(false); }

    void startWorkers() {
        if (!workers.empty()) return;
        int n = workerCount;
        if (n <= 0) n = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        stopping = false;
        for (int i = 0; i < n; ++i)
            workers.emplace_back([this] { workerLoop(); });
    }

    void stopWorkers(bool decodeLeftovers) {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : workers)
            t.join();
        workers.clear();
        // Whatever was left undecoded is done here, so nobody waits for it forever.
        std::deque<std::shared_ptr<DecodeJob>> left;
        {
            std::lock_guard lock(mutex);
            left.swap(queue);
            stopping = false;
        }
        for (auto& job : left) {
            if (decodeLeftovers) decodeJob(*job);
            std::lock_guard lock(mutex);
            job->done = true;
        }
        finished.notify_all();
    }

    void workerLoop() {
        while (true) {
            std::shared_ptr<DecodeJob> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                job = queue.front();
                queue.pop_front();
            }
            decodeJob(*job);
            {
                // Let go of the job before anyone can see it done, so the last reference (and the
                // texture it may come to hold) is always dropped on the main thread.
                std::lock_guard lock(mutex);
                job->done = true;
                job.reset();
            }
            finished.notify_all();
        }
    }

    void wait(DecodeJob& job) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return job.done; });
    }

    static std::string keyFor(const std::string& file, std::string& path) {
        path = FileUtils::getInstance().fullPathForFilename(file);
        return path.empty() ? "missing:" + file : path;
    }

    // Main thread: turns a finished decode into the cached texture (or the placeholder).
    Ref<Texture2D> adopt(DecodeJob& job) {
        if (job.adopted) return job.adopted;
        if (auto in = inFlight.find(job.key); in != inFlight.end() && in->second.get() == &job)
            inFlight.erase(in);
        auto it = textures.find(job.key);
        if (it != textures.end()) return job.adopted = it->second;
        Ref<Texture2D> tex;
        if (job.ok) {
            tex = makeRef<Texture2D>(job.path, std::move(job.image));
        } else {
            logOnce("picture:" + job.name,
                    "texture: " + job.name + ": " + job.error + "; drawing a placeholder");
            tex = makeRef<Texture2D>(job.path.empty() ? job.name : job.path, placeholderImage(), true);
        }
        textures[job.key] = tex;
        job.adopted = tex;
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
        // The hook outlives any one cache: it reaches whichever instance exists at the time.
        Director::addFrameEndHook([] { TextureCache::getInstance().processFrameEnd(); });
    }
}

TextureCache::~TextureCache() = default;

Ref<Texture2D> TextureCache::addImage(const std::string& file) {
    std::string path;
    std::string key = Impl::keyFor(file, path);
    if (auto it = mImpl->textures.find(key); it != mImpl->textures.end()) return it->second;
    if (auto it = mImpl->inFlight.find(key); it != mImpl->inFlight.end()) {
        // Asked for asynchronously already: take that decode instead of doing it twice.
        auto job = it->second;
        mImpl->wait(*job);
        return mImpl->adopt(*job);
    }
    DecodeJob job;
    job.key = key;
    job.name = file;
    job.path = path;
    job.decoder = RenderServices::decoderOrDefault();
    decodeJob(job);
    return mImpl->adopt(job);
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> done) {
    Impl::Request req;
    req.done = std::move(done);
    req.frame = Director::getInstance().frameCount();
    std::string path;
    std::string key = Impl::keyFor(file, path);
    if (auto it = mImpl->textures.find(key); it != mImpl->textures.end()) {
        req.ready = it->second;
    } else if (auto in = mImpl->inFlight.find(key); in != mImpl->inFlight.end()) {
        req.job = in->second;
    } else {
        auto job = std::make_shared<DecodeJob>();
        job->key = key;
        job->name = file;
        job->path = path;
        job->decoder = RenderServices::decoderOrDefault();
        mImpl->inFlight[key] = job;
        req.job = job;
        {
            std::lock_guard lock(mImpl->mutex);
            mImpl->startWorkers();
            mImpl->queue.push_back(job);
        }
        mImpl->wake.notify_one();
    }
    mImpl->requests.push_back(std::move(req));
}

void TextureCache::processFrameEnd() {
    const uint64_t now = Director::getInstance().frameCount();
    // Requests are queued in frame order, so the due ones are a prefix. A request stamped after `now`
    // predates a Director reset and is due at once.
    std::vector<Impl::Request> due;
    while (!mImpl->requests.empty()) {
        auto& front = mImpl->requests.front();
        if (front.frame == now) break;
        due.push_back(std::move(front));
        mImpl->requests.pop_front();
    }
    for (auto& req : due) {
        Ref<Texture2D> tex = req.ready;
        if (!tex) {
            mImpl->wait(*req.job);
            tex = mImpl->adopt(*req.job);
        }
        // Call-backs may ask for more pictures; those are stamped with this frame and report next time.
        if (req.done) req.done(tex.get());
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
}

size_t TextureCache::pendingCount() const {
    return mImpl->requests.size();
}

void TextureCache::setWorkerCount(int n) {
    mImpl->stopWorkers(true);
    mImpl->workerCount = std::max(0, n);
}

} // namespace mf
