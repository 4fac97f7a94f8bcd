// Texture cache with synchronous and asynchronous loading. Decoding runs on worker threads;
// completion call-backs run on the main thread, in request order, at a fixed frame boundary:
// what was requested in frame N reports at the end of frame N + 1 (the loop waits for it), so a run
// is reproducible from its options alone.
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
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    Texture2D* getTextureForKey(const std::string& file) const;
    // The magenta picture shown for anything missing (64 x 64).
    Ref<Texture2D> getPlaceholder();
    // Called by the frame loop's hook phase.
    void processFrameEnd();
    void removeAll();
    size_t pendingCount() const;
    // Worker threads used for decoding (for benchmarks); 0 means one per core, at least 1.
    void setWorkerCount(int n);

    ~TextureCache();

  private:
    friend struct TextureCachePart;
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace mf
