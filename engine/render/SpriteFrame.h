// A named rectangle of a texture (from a frame-list file), and the cache of all loaded frames.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace mf {

class SpriteFrame : public RefCounted {
  public:
    Ref<Texture2D> texture;
    std::string name;
    Rect rect;            // in texture pixels, top-left origin, unrotated size
    bool rotated = false; // stored turned 90 degrees clockwise in the atlas
    Vec2 offset;          // centre offset of the trimmed rect inside the original
    Size originalSize;    // size before trimming
};

class SpriteFrameCache {
  public:
    // Owned by EngineState.
    static SpriteFrameCache& getInstance();
    // Loads every frame of a frame-list (.plist) file; its texture is the sibling picture it names.
    // A malformed file is refused with one log line naming it; returns false then.
    bool addSpriteFramesWithFile(const std::string& plist);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isFileLoaded(const std::string& plist) const;
    void removeAll();
    ~SpriteFrameCache();

  private:
    friend struct SpriteFrameCachePart;
    SpriteFrameCache();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace mf
