// The sprite-frame cache: frames by name, loaded from frame-list files with their atlas pictures.
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/FrameList.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

#include <set>
#include <unordered_map>

namespace mf {

// Turns a frame-list file into named sprite frames that share one atlas texture, and looks the
// frames up by name. Loading reads the text, parses it and asks the texture cache for the picture,
// and only then fills the two tables here: frames by name, and the paths of lists already loaded.
// EngineState holds the part that owns the instance. Both tables are cleared together, so a list
// can be loaded again afterwards.
struct SpriteFrameCache::Impl {
    std::unordered_map<std::string, Ref<SpriteFrame>> frames;
    std::set<std::string> loaded;
};

struct SpriteFrameCachePart : EnginePart {
    std::unique_ptr<SpriteFrameCache> cache{new SpriteFrameCache()};
};

std::unique_ptr<EnginePart> makeSpriteFrameCachePart() {
    return std::make_unique<SpriteFrameCachePart>();
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    return *EngineState::get<SpriteFrameCachePart>(EngineState::Part::SpriteFrameCache).cache;
}

SpriteFrameCache::SpriteFrameCache() : mImpl(std::make_unique<Impl>()) {}
SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (mImpl->loaded.count(plist)) return true;
    auto text = FileUtils::getInstance().getContents(plist);
    if (!text) {
        log("sprite frames: %s: file not found or unreadable", plist.c_str());
        return false;
    }
    std::string error;
    auto data = parseFrameList(*text, error);
    if (!data) {
        log("sprite frames: %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    // The atlas picture is named relative to the frame list's own folder. The frames need the texture,
    // not its pixels: it is decoded on a worker meanwhile.
    const auto slash = plist.find_last_of('/');
    // The slash is kept: "ui/tank.plist" gives "ui/", and a bare file name gives an empty folder.
    const std::string folder = slash == std::string::npos ? "" : plist.substr(0, slash + 1);
    Ref<Texture2D> texture = TextureCache::getInstance().addImageDeferred(folder + data->textureFileName);
    for (const FrameListEntry& e : data->frames) {
        Ref<SpriteFrame> f = makeRef<SpriteFrame>();
        f->texture = texture;
        f->name = e.name;
        f->rect = e.rect;
        f->rotated = e.rotated;
        f->offset = e.offset;
        // A source size with a zero or negative side falls back to the rectangle's size.
        f->originalSize = e.sourceSize.width > 0 && e.sourceSize.height > 0 ? e.sourceSize : e.rect.size;
        // A name already present from an earlier list is replaced, so the last list loaded wins.
        mImpl->frames[e.name] = std::move(f);
    }
    // Recorded only on success, so a list that was missing or malformed is tried again on the next
    // call.
    mImpl->loaded.insert(plist);
    return true;
}

// The returned pointer is borrowed: a caller that keeps it past removeAll needs its own reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = mImpl->frames.find(name);
    return it == mImpl->frames.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isFileLoaded(const std::string& plist) const {
    return mImpl->loaded.count(plist) != 0;
}

void SpriteFrameCache::removeAll() {
    mImpl->frames.clear();
    mImpl->loaded.clear();
}

} // namespace mf
