// Texture cache with synchronous, deferred and asynchronous loading. Decoding runs on worker threads,
// deferred loads before asynchronous ones (each in the order asked); completion call-backs run on the
// main thread, in request order, at a fixed frame boundary: what was requested in frame N reports at
// the end of frame N + 1 (the loop waits for it), so a run is reproducible from its options alone.
#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <string>

namespace mf {

class TextureCache {
  public:
    // Owned by EngineState.
    static TextureCache& getInstance();

    // Loads now; a missing or undecodable file gives a magenta placeholder and one log line.
    Ref<Texture2D> addImage(const std::string& file);
    // The texture at once, its size read from the file's header; the pixels are decoded on a worker
    // and waited for only when first needed (see Texture2D). Files whose header cannot be read load
    // as addImage does.
    Ref<Texture2D> addImageDeferred(const std::string& file);
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    Texture2D* getTextureForKey(const std::string& file) const;
    // The magenta picture shown for anything missing (64 x 64).
    Ref<Texture2D> getPlaceholder();
    // Called by the frame loop's hook phase.
    void processFrameEnd();
    // Uploads pictures asked for ahead of time (asynchronous and deferred loads) whose pixels are
    // ready, while `budgetSeconds` of this call last, so they are in the renderer before they are
    // first drawn and no single frame uploads them all.
    void uploadAhead(Renderer& renderer, double budgetSeconds);
    void removeAll();
    size_t pendingCount() const;
    // Most worker threads used for decoding; 0 means one per core this process may run on. Threads
    // are started only while there is decoding to do and end when they have been idle a while.
    void setWorkerCount(int n);
    // No worker threads at all (a platform without them): queued decodes wait for runQueuedDecodes, or
    // are run by the frame that needs their pixels.
    void setNoWorkers();
    // Runs queued decodes on the calling thread until none is left or the budget is spent, passing over
    // those the decoder still has under way elsewhere (ImageDecoder::ready); true when some are still
    // queued.
    bool runQueuedDecodes(double budgetSeconds);
    // Worker threads alive now (for tests and benchmarks).
    int workerThreads() const;

    ~TextureCache();

  private:
    friend struct TextureCachePart;
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace mf
