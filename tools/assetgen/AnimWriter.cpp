// Builds animated node files (.csb) as JSON.
#include "AnimWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ag {
namespace {
// Collects nodes, frame ranges and keyed tracks as they are added, then turns them into one JSON
// document. The key calls append to the track of their node and property, in whatever order they
// come. Frames are checked only when the document is built, so the duration must be set by then.
// Coordinates and scales are rounded to two decimals there, 1.236 becoming 1.24.
double r2(double v) {
    return std::round(v * 100) / 100;
}
} // namespace

AnimBuilder::AnimBuilder(std::string frameList) : mFrameList(std::move(frameList)) {}

void AnimBuilder::node(const std::string& name, const std::string& sprite, double x, double y, double scale,
                       int z, bool visible, const std::string& parent) {
    mNodes.push_back({name, parent, sprite, x, y, scale, z, visible});
}

void AnimBuilder::range(const std::string& name, int start, int end) {
    mRanges.push_back({name, {start, end}});
}

// Finds the track of this node and property or appends a new one, so a pair never gets two tracks.
// Use the reference at once: adding another track can move the vector's storage and leave it
// dangling.
AnimBuilder::Track& AnimBuilder::track(const std::string& node, const std::string& property) {
    for (auto& t : mTracks)
        if (t.node == node && t.property == property) return t;
    mTracks.push_back({node, property, false, {}});
    return mTracks.back();
}

void AnimBuilder::sprite(const std::string& node, int frame, const std::string& spriteName) {
    Key k{frame, spriteName};
    track(node, "sprite").keys.push_back(k);
}

void AnimBuilder::position(const std::string& node, int frame, double x, double y, bool tween) {
    Key k{frame, ""};
    k.x = x;
    k.y = y;
    Track& t = track(node, "position");
    // Tweening belongs to the whole track: one key that asks for it turns it on, and a later false
    // does not turn it off.
    t.tween = t.tween || tween;
    t.keys.push_back(k);
}

void AnimBuilder::scale(const std::string& node, int frame, double s, bool tween) {
    Key k{frame, ""};
    k.s = s;
    Track& t = track(node, "scale");
    t.tween = t.tween || tween;
    t.keys.push_back(k);
}

void AnimBuilder::visible(const std::string& node, int frame, bool v) {
    Key k{frame, ""};
    k.v = v;
    track(node, "visible").keys.push_back(k);
}

std::string AnimBuilder::json() const {
    using J = nlohmann::ordered_json;
    // The ordered variant writes members in the order they are set here, not sorted by name.
    J doc;
    doc["format"] = "moatfall-anim";
    doc["version"] = 1;
    doc["frameLists"] = J::array({mFrameList});
    J nodes = J::array();
    for (auto& n : mNodes) {
        J j;
        j["name"] = n.name;
        j["parent"] = n.parent;
        if (!n.sprite.empty()) j["sprite"] = n.sprite;
        j["x"] = r2(n.x);
        j["y"] = r2(n.y);
        j["scale"] = r2(n.scale);
        j["z"] = n.z;
        j["visible"] = n.visible;
        nodes.push_back(j);
    }
    doc["nodes"] = nodes;
    doc["duration"] = mDuration;
    J ranges = J::array();
    for (auto& r : mRanges)
        ranges.push_back({{"name", r.first}, {"start", r.second.first}, {"end", r.second.second}});
    doc["animations"] = ranges;
    J tracks = J::array();
    // Taken by value, because this const method sorts the keys. The sort must be stable: keys of
    // the same frame keep their call order, which lets the later one win below.
    for (auto t : mTracks) {
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const Key& a, const Key& b) { return a.frame < b.frame; });
        J jt;
        jt["node"] = t.node;
        jt["property"] = t.property;
        if (t.tween) jt["tween"] = true;
        J keys = J::array();
        // No accepted key has frame -1, so the first key never counts as a repeat.
        int last = -1;
        for (auto& k : t.keys) {
            // With a duration of 12, frames 0 to 11 pass and 12 throws. A duration left at 0
            // rejects every key.
            if (k.frame < 0 || k.frame >= mDuration)
                throw std::runtime_error("key outside the duration on node " + t.node);
            if (k.frame == last) keys.erase(keys.size() - 1); // a later key for the same frame wins
            last = k.frame;
            J jk;
            jk["frame"] = k.frame;
            if (t.property == "sprite")
                jk["value"] = k.sprite;
            else if (t.property == "position")
                jk["value"] = J::array({r2(k.x), r2(k.y)});
            else if (t.property == "scale")
                jk["value"] = r2(k.s);
            else
                jk["value"] = k.v;
            keys.push_back(jk);
        }
        jt["keys"] = keys;
        tracks.push_back(jt);
    }
    doc["tracks"] = tracks;
    return doc.dump(1) + "\n";
}

} // namespace ag
