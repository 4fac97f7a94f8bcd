// Animated node files at run time: the per-file cache, the node tree builder and the frame-exact timeline.
#include "engine/anim/AnimatedNode.h"

#include "engine/anim/AnimFile.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

namespace mf {

namespace {

struct LoaderCache : EnginePart {
    // A file that failed to load is cached as nullptr, so its fault is logged once.
    std::unordered_map<std::string, std::shared_ptr<const AnimFileData>> files;
    // Frame lists the sprite-frame cache refused; not retried (nor logged again) for every new node.
    std::set<std::string> refusedFrameLists;
};

LoaderCache& loaderCache() {
    return EngineState::get<LoaderCache>(EngineState::Part::AnimationCache);
}

std::shared_ptr<const AnimFileData> loadFile(const std::string& file) {
    auto& files = loaderCache().files;
    if (auto it = files.find(file); it != files.end()) return it->second;
    std::shared_ptr<const AnimFileData> data;
    if (auto text = FileUtils::getInstance().getContents(file); !text) {
        log("animated node file %s: not found or unreadable", file.c_str());
    } else {
        std::string error;
        if (auto parsed = parseAnimFile(*text, error))
            data = std::make_shared<const AnimFileData>(std::move(*parsed));
        else
            log("animated node file %s: %s", file.c_str(), error.c_str());
    }
    files.emplace(file, data);
    return data;
}

unsigned long long loopFrame() {
    return Director::getInstance().getScheduler().currentFrame();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Timeline

struct Timeline::Binding {
    const AnimTrack* track = nullptr;
    const AnimNodeDesc* desc = nullptr;
    Ref<Node> node;           // held: a call-back may remove the node from the tree while we run
    Sprite* sprite = nullptr; // the same node, for sprite tracks
    // Frames of the node's own picture (index 0) and of each key (index k + 1), found once.
    std::vector<Ref<SpriteFrame>> frames;
    int shownKey = -2; // sprite key on screen; -2 before the first apply
    // The last key at or before `keyFrame` (-1: none), so that the next frame of a range moves on from
    // it instead of searching the track again, and the frame of the key after it (none: past the end):
    // until then a sprite track has nothing to change and nothing of the track is read.
    int key = -1;
    int keyFrame = -1;
    int nextKeyFrame = 0;
};

Timeline::Timeline(std::shared_ptr<const AnimFileData> data) : mData(std::move(data)) {}
Timeline::~Timeline() = default;

bool Timeline::play(const std::string& animationName, bool loop) {
    const AnimRange* range = mData ? mData->findAnimation(animationName) : nullptr;
    if (!range) return false;
    mAnimation = range->name;
    mStart = range->start;
    mEnd = range->end;
    mFrame = mStart;
    mLoop = loop;
    mPlaying = true;
    if (mTarget) show();
    return true;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bind(target);
    if (mPlaying) show();
}

void Timeline::stop() {
    // Off its node: let the nodes go, and wait for a new start before drawing anything again.
    mBindings.clear();
    mTarget = nullptr;
}

void Timeline::bind(Node* target) {
    mBindings.clear();
    if (!mData || !target) return;
    // Descriptions come parents first, so one pass finds every node by its parent's child name.
    std::vector<Node*> nodes(mData->nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const AnimNodeDesc& d = mData->nodes[i];
        Node* parent = d.parentIndex < 0 ? target : nodes[d.parentIndex];
        nodes[i] = parent ? parent->getChildByName(d.name) : nullptr;
    }
    auto& cache = SpriteFrameCache::getInstance();
    for (const AnimTrack& t : mData->tracks) {
        Node* node = nodes[t.nodeIndex];
        if (!node) continue;
        Binding b;
        b.track = &t;
        b.desc = &mData->nodes[t.nodeIndex];
        b.node = node;
        if (t.property == AnimProperty::Sprite) {
            b.sprite = dynamic_cast<Sprite*>(node);
            if (!b.sprite) continue;
            b.frames.reserve(t.keys.size() + 1);
            b.frames.emplace_back(cache.getSpriteFrameByName(b.desc->sprite));
            for (const AnimKey& k : t.keys)
                b.frames.emplace_back(cache.getSpriteFrameByName(k.sprite));
        }
        mBindings.push_back(std::move(b));
    }
}

void Timeline::show() {
    mShownInFrame = loopFrame();
    for (Binding& b : mBindings)
        b.shownKey = -2;
    apply();
}

void Timeline::step() {
    if (!mPlaying) return;
    const unsigned long long now = loopFrame();
    if (now == mShownInFrame) return; // the range's first frame stays up for this loop frame
    mShownInFrame = now;
    if (mFrame < mEnd)
        ++mFrame;
    else if (mLoop)
        mFrame = mStart;
    // else: a once range of a single frame; it stays, and this step counts as showing its last frame
    apply();
    if (mFrame != mEnd) return;
    if (!mLoop) mPlaying = false;
    if (!mLastFrame) return;
    // A copy: the call-back may replace itself, play again or drop the node (we hold nothing after it).
    std::function<void()> fn = mLastFrame;
    fn();
}

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

void Timeline::apply() {
    for (Binding& b : mBindings) {
        if (b.sprite && b.shownKey == b.key && b.keyFrame >= 0 && b.keyFrame <= mFrame &&
            mFrame < b.nextKeyFrame) {
            b.keyFrame = mFrame; // the same key stays on screen
            continue;
        }
        const std::vector<AnimKey>& keys = b.track->keys;
        const int count = static_cast<int>(keys.size());
        // The last key at or before the frame; -1 before the first key, where the node's own value holds.
        int i = b.key;
        if (b.keyFrame >= 0 && b.keyFrame <= mFrame) {
            while (i + 1 < count && keys[size_t(i + 1)].frame <= mFrame)
                ++i;
        } else {
            auto after = std::upper_bound(keys.begin(), keys.end(), mFrame,
                                          [](int f, const AnimKey& k) { return f < k.frame; });
            i = static_cast<int>(after - keys.begin()) - 1;
        }
        b.key = i;
        b.keyFrame = mFrame;
        b.nextKeyFrame = i + 1 < count ? keys[size_t(i + 1)].frame : std::numeric_limits<int>::max();
        const AnimKey* next = (b.track->tween && i >= 0 && i + 1 < count) ? &keys[size_t(i + 1)] : nullptr;
        const float t = next ? static_cast<float>(mFrame - keys[i].frame) /
                                   static_cast<float>(next->frame - keys[i].frame)
                             : 0.0f;
        switch (b.track->property) {
        case AnimProperty::Sprite:
            if (i != b.shownKey) {
                b.shownKey = i;
                if (SpriteFrame* f = b.frames[i + 1].get())
                    b.sprite->setSpriteFrame(f);
                else
                    b.sprite->setSpriteFrame(i < 0 ? b.desc->sprite
                                                   : keys[i].sprite); // logs, shows a placeholder
            }
            break;
        case AnimProperty::Position: {
            Vec2 p = i < 0 ? b.desc->position : keys[i].position;
            if (next) p = {lerp(p.x, next->position.x, t), lerp(p.y, next->position.y, t)};
            b.node->setPosition(p);
            break;
        }
        case AnimProperty::Scale: {
            float s = i < 0 ? b.desc->scale : keys[i].scale;
            b.node->setScale(next ? lerp(s, next->scale, t) : s);
            break;
        }
        case AnimProperty::Visible:
            b.node->setVisible(i < 0 ? b.desc->visible : keys[i].visible);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loader

namespace {
// The file with its frame lists in the sprite-frame cache; nullptr when the file cannot be read.
std::shared_ptr<const AnimFileData> loadWithFrames(const std::string& file) {
    std::shared_ptr<const AnimFileData> data = loadFile(file);
    if (!data) return nullptr;
    auto& frames = SpriteFrameCache::getInstance();
    auto& refused = loaderCache().refusedFrameLists;
    for (const std::string& list : data->frameLists)
        if (!frames.isFileLoaded(list) && !refused.count(list) && !frames.addSpriteFramesWithFile(list))
            refused.insert(list);
    return data;
}
} // namespace

void AnimatedNodeLoader::loadAhead(const std::string& file) {
    loadWithFrames(file);
}

Ref<Node> AnimatedNodeLoader::createNode(const std::string& file) {
    Ref<Node> root = Node::create();
    std::shared_ptr<const AnimFileData> data = loadWithFrames(file);
    if (!data) return root;

    std::vector<Node*> built(data->nodes.size(), nullptr);
    for (size_t i = 0; i < data->nodes.size(); ++i) {
        const AnimNodeDesc& d = data->nodes[i];
        Ref<Node> node =
            d.sprite.empty() ? Node::create() : Ref<Node>(Sprite::createWithSpriteFrameName(d.sprite));
        node->setPosition(d.position);
        node->setScale(d.scale);
        node->setVisible(d.visible);
        built[i] = node.get();
        (d.parentIndex < 0 ? root.get() : built[d.parentIndex])->addChild(std::move(node), d.z, d.name);
    }
    return root;
}

std::unique_ptr<EnginePart> makeAnimationCachePart() {
    return std::make_unique<LoaderCache>();
}

Ref<Timeline> AnimatedNodeLoader::createTimeline(const std::string& file) {
    std::shared_ptr<const AnimFileData> data = loadFile(file);
    if (!data) return nullptr;
    return makeRef<Timeline>(std::move(data));
}

void AnimatedNodeLoader::clearCache() {
    loaderCache().files.clear();
    loaderCache().refusedFrameLists.clear();
}

} // namespace mf
