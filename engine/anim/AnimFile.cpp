// Parser and validator of animated node files; every fault names the JSON position or the entry.
#include "engine/anim/AnimFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace mf {

namespace {

using nlohmann::json;

// Turns the text of an animated node file into an AnimFileData or into one line of error text.
// parseAnimFile runs three stages in order: checkDepth scans the raw text, the JSON library builds
// the document, and validate walks it and fills the result; the first fault ends the parse.
// Checker's reads write the caller's error string, which also tells an absent optional list from a
// bad one. Sections are read by dependency: the duration bounds all later frame numbers, and nodes
// come before the tracks that name them. Timeline and the loader index by the results without
// checking again.
constexpr int kMaxDepth = 32; // our layout needs 6 levels; deeper is not one of our files
// Frame numbers stay below 1048576, well inside the 2^24 up to which a float holds whole numbers
// exactly, so Timeline's tween fractions start from exact values.
constexpr long long kMaxDuration = 1 << 20;
constexpr size_t kMaxEntries = 1 << 14; // nodes, ranges, tracks, frame lists

// Refuses absurd nesting before the JSON library builds (and later tears down) such a tree.
bool checkDepth(const std::string& text, std::string& error) {
    // Counts both kinds of bracket without pairing them; a mismatch such as "[}" is left to the
    // JSON parser. The 32nd open level passes, the 33rd is refused.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets inside names are not counted as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                error = "nesting deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(i);
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Collects the first fault with the path of the entry it is in ("tracks[2].keys[0]").
class Checker {
  public:
    explicit Checker(std::string& error) : mError(error) {}
    // Always false, so a caller can report and return in one statement. A second call would
    // overwrite the text: the first fault survives only because callers stop at once.
    bool fail(const std::string& where, const std::string& what) {
        mError = where.empty() ? what : where + ": " + what;
        return false;
    }
    // Null means absent; only for a required key is that also a fault. The pointer leads into the
    // parsed document and is good only while that lives.
    const json* member(const json& obj, const char* key, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) fail(where, std::string("missing \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }
    // An absent optional key gives true and leaves `out` alone, so the default set in the
    // descriptor struct stands. The keyed readers below follow the same rule.
    bool string(const json& obj, const char* key, const std::string& where, std::string& out, bool required) {
        const json* v = member(obj, key, where, required);
        if (!v) return !required;
        if (!v->is_string()) return fail(where, std::string("\"") + key + "\" is not a string");
        out = v->get<std::string>();
        return true;
    }
    bool integer(const json& v, const std::string& where, const char* what, long long lo, long long hi,
                 long long& out) {
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            // Compared as unsigned before the cast: 18446744073709551615 would otherwise turn into
            // -1. This needs `hi` to be non-negative, which holds for the callers here, as the
            // duration is at least 1.
            if (u > static_cast<unsigned long long>(hi)) return rangeFault(where, what, lo, hi);
            out = static_cast<long long>(u);
        } else if (v.is_number_integer()) {
            out = v.get<long long>();
        } else {
            return fail(where, std::string("\"") + what + "\" is not a whole number");
        }
        // Still needed after the unsigned branch, which tested only the upper end: a duration of 0
        // is caught here against 1..1048576.
        if (out < lo || out > hi) return rangeFault(where, what, lo, hi);
        return true;
    }
    bool integer(const json& obj, const char* key, const std::string& where, long long lo, long long hi,
                 int& out, bool required) {
        const json* v = member(obj, key, where, required);
        if (!v) return !required;
        long long n = 0;
        if (!integer(*v, where, key, lo, hi, n)) return false;
        out = static_cast<int>(n);
        return true;
    }
    bool number(const json& v, const std::string& where, const char* what, float& out) {
        if (!v.is_number()) return fail(where, std::string("\"") + what + "\" is not a number");
        // Checked as a double before narrowing, because converting a value beyond float's range,
        // such as 1e39, is undefined. Whole numbers are accepted too.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return fail(where, std::string("\"") + what + "\" is out of range");
        out = static_cast<float>(d);
        return true;
    }
    bool number(const json& obj, const char* key, const std::string& where, float& out) {
        const json* v = member(obj, key, where, false);
        return !v || number(*v, where, key, out);
    }
    bool boolean(const json& obj, const char* key, const std::string& where, bool& out) {
        const json* v = member(obj, key, where, false);
        if (!v) return true;
        if (!v->is_boolean()) return fail(where, std::string("\"") + key + "\" is not true or false");
        out = v->get<bool>();
        return true;
    }
    // For top-level lists only, as faults carry no entry path. Null can mean absent or faulty;
    // with an optional list the caller must look at the error text to know which.
    const json* array(const json& obj, const char* key, bool required) {
        const json* v = member(obj, key, "", required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            fail("", std::string("\"") + key + "\" is not an array");
            return nullptr;
        }
        if (v->size() > kMaxEntries) {
            fail("",
                 std::string("\"") + key + "\" has more than " + std::to_string(kMaxEntries) + " entries");
            return nullptr;
        }
        return v;
    }

  private:
    bool rangeFault(const std::string& where, const char* what, long long lo, long long hi) {
        return fail(where, std::string("\"") + what + "\" is outside " + std::to_string(lo) + ".." +
                               std::to_string(hi));
    }
    std::string& mError;
};

std::string at(const char* list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

bool parseProperty(const std::string& s, AnimProperty& out) {
    if (s == "sprite")
        out = AnimProperty::Sprite;
    else if (s == "position")
        out = AnimProperty::Position;
    else if (s == "scale")
        out = AnimProperty::Scale;
    else if (s == "visible")
        out = AnimProperty::Visible;
    else
        return false;
    return true;
}

// Fills just the AnimKey field that belongs to the property; the others keep their defaults, and
// Timeline::apply reads only the matching one.
bool parseKeyValue(Checker& c, const json& v, AnimProperty property, const std::string& where, AnimKey& key) {
    switch (property) {
    case AnimProperty::Sprite:
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return c.fail(where, "a sprite key's \"value\" is a frame name");
        key.sprite = v.get<std::string>();
        return true;
    case AnimProperty::Position:
        if (!v.is_array() || v.size() != 2) return c.fail(where, "a position key's \"value\" is [x, y]");
        return c.number(v[0], where, "value[0]", key.position.x) &&
               c.number(v[1], where, "value[1]", key.position.y);
    case AnimProperty::Scale:
        return c.number(v, where, "value", key.scale);
    case AnimProperty::Visible:
        if (!v.is_boolean()) return c.fail(where, "a visible key's \"value\" is true or false");
        key.visible = v.get<bool>();
        return true;
    }
    return false;
}

// Keys that are not looked up here pass without a fault. When this returns false, `data` may be
// partly filled and must be dropped.
bool validate(const json& doc, AnimFileData& data, std::string& error) {
    Checker c(error);
    if (!doc.is_object()) return c.fail("", "the document is not a JSON object");

    std::string format;
    if (!c.string(doc, "format", "", format, true)) return false;
    if (format != "moatfall-anim") return c.fail("", "\"format\" is '" + format + "', not 'moatfall-anim'");
    int version = 0;
    if (!c.integer(doc, "version", "", 1, 1, version, true)) return false;
    // Has to precede animations and tracks, whose frames are limited to 0..duration-1.
    if (!c.integer(doc, "duration", "", 1, kMaxDuration, data.duration, true)) return false;

    if (const json* lists = c.array(doc, "frameLists", false)) {
        for (size_t i = 0; i < lists->size(); ++i) {
            const json& f = (*lists)[i];
            if (!f.is_string() || f.get_ref<const std::string&>().empty())
                return c.fail(at("frameLists", i), "not a file name");
            data.frameLists.push_back(f.get<std::string>());
        }
    } else if (!error.empty()) {
        // The list was present but bad. A merely absent one leaves the error empty, which relies
        // on parseAnimFile clearing it beforehand.
        return false;
    }

    const json* nodes = c.array(doc, "nodes", true);
    if (!nodes) return false;
    std::unordered_map<std::string, int> nodeIndex;
    for (size_t i = 0; i < nodes->size(); ++i) {
        const json& n = (*nodes)[i];
        const std::string where = at("nodes", i);
        if (!n.is_object()) return c.fail(where, "not an object");
        AnimNodeDesc d;
        if (!c.string(n, "name", where, d.name, true) || !c.string(n, "parent", where, d.parent, false) ||
            !c.string(n, "sprite", where, d.sprite, false) || !c.number(n, "x", where, d.position.x) ||
            !c.number(n, "y", where, d.position.y) || !c.number(n, "scale", where, d.scale) ||
            !c.integer(n, "z", where, -(1 << 20), 1 << 20, d.z, false) ||
            !c.boolean(n, "visible", where, d.visible))
            return false;
        if (d.name.empty()) return c.fail(where, "empty \"name\"");
        // Unique over the whole tree, not just among siblings, since parents and tracks refer to a
        // node by its name alone.
        if (nodeIndex.count(d.name)) return c.fail(where, "a second node named '" + d.name + "'");
        if (!d.parent.empty()) {
            // Only earlier nodes are in the map, so a node cannot be its own parent and no cycle
            // can form. createNode and Timeline::bind depend on this order: each goes through the
            // nodes once and takes the parent from the slots already filled.
            auto p = nodeIndex.find(d.parent);
            if (p == nodeIndex.end())
                return c.fail(where, "parent '" + d.parent + "' is not an earlier node");
            d.parentIndex = p->second;
        }
        // Must come before the move below, which takes the name out of `d`.
        nodeIndex.emplace(d.name, static_cast<int>(i));
        data.nodes.push_back(std::move(d));
    }

    const json* ranges = c.array(doc, "animations", true);
    if (!ranges) return false;
    for (size_t i = 0; i < ranges->size(); ++i) {
        const json& r = (*ranges)[i];
        const std::string where = at("animations", i);
        if (!r.is_object()) return c.fail(where, "not an object");
        AnimRange a;
        if (!c.string(r, "name", where, a.name, true) ||
            !c.integer(r, "start", where, 0, data.duration - 1, a.start, true) ||
            !c.integer(r, "end", where, 0, data.duration - 1, a.end, true))
            return false;
        if (a.name.empty()) return c.fail(where, "empty \"name\"");
        // Equal start and end are fine and make a range of one frame, because the end is
        // inclusive.
        if (a.start > a.end) return c.fail(where, "'" + a.name + "' starts after it ends");
        if (data.findAnimation(a.name)) return c.fail(where, "a second animation named '" + a.name + "'");
        data.animations.push_back(std::move(a));
    }

    const json* tracks = c.array(doc, "tracks", false);
    if (!tracks && !error.empty()) return false;
    for (size_t i = 0; tracks && i < tracks->size(); ++i) {
        const json& t = (*tracks)[i];
        const std::string where = at("tracks", i);
        if (!t.is_object()) return c.fail(where, "not an object");
        AnimTrack track;
        std::string property;
        if (!c.string(t, "node", where, track.node, true) ||
            !c.string(t, "property", where, property, true) || !c.boolean(t, "tween", where, track.tween))
            return false;
        auto n = nodeIndex.find(track.node);
        if (n == nodeIndex.end()) return c.fail(where, "unknown node '" + track.node + "'");
        // Kept as an index so that binding needs no search by name; it stays right because nodes
        // are only appended, in file order.
        track.nodeIndex = n->second;
        if (!parseProperty(property, track.property))
            return c.fail(where, "unknown property '" + property + "'");
        // The loader builds a plain Node where the sprite name is empty, and Timeline::bind drops
        // a sprite track whose node is not a Sprite.
        if (track.property == AnimProperty::Sprite && data.nodes[n->second].sprite.empty())
            return c.fail(where, "sprite track on '" + track.node + "', a node without a sprite");
        // With two tracks for one property, both would write to the node on each frame and the
        // later would win.
        for (const AnimTrack& other : data.tracks)
            if (other.nodeIndex == track.nodeIndex && other.property == track.property)
                return c.fail(where, "a second '" + property + "' track for '" + track.node + "'");
        // Fetched with member rather than array so that a fault names the track.
        const json* keys = c.member(t, "keys", where, true);
        if (!keys) return false;
        if (!keys->is_array() || keys->empty()) return c.fail(where, "\"keys\" is not a non-empty array");
        // Frames rise strictly within 0..duration-1, so a duration of 30 leaves room for at most
        // 30 keys. A longer list is refused before its entries are read.
        if (keys->size() > static_cast<size_t>(data.duration)) return c.fail(where, "more keys than frames");
        for (size_t k = 0; k < keys->size(); ++k) {
            const json& jk = (*keys)[k];
            const std::string kwhere = where + "." + at("keys", k);
            if (!jk.is_object()) return c.fail(kwhere, "not an object");
            AnimKey key;
            if (!c.integer(jk, "frame", kwhere, 0, data.duration - 1, key.frame, true)) return false;
            // Timeline::apply finds the current key by binary search, which needs sorted frames.
            // With keys on 0, 5 and 5, the middle one would never be chosen.
            if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                return c.fail(kwhere, "frame " + std::to_string(key.frame) + " does not follow frame " +
                                          std::to_string(track.keys.back().frame));
            const json* value = c.member(jk, "value", kwhere, true);
            if (!value || !parseKeyValue(c, *value, track.property, kwhere, key)) return false;
            track.keys.push_back(std::move(key));
        }
        data.tracks.push_back(std::move(track));
    }
    return true;
}

} // namespace

std::optional<AnimFileData> parseAnimFile(const std::string& text, std::string& error) {
    // validate takes a non-empty error as a sign of a bad optional list, so text left from an
    // earlier call would fail a good file.
    error.clear();
    // Has to run before json::parse, since it guards the building of the tree itself.
    if (!checkDepth(text, error)) return std::nullopt;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."; keep the
        // tail.
        std::string what = e.what();
        auto pos = what.find("] ");
        error = pos == std::string::npos ? what : what.substr(pos + 2);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Takes exceptions from outside the JSON library, such as a failed allocation. The JSON
        // handler stands first because its type also derives from std::exception.
        error = std::string("unreadable JSON: ") + e.what();
        return std::nullopt;
    }
    AnimFileData data;
    try {
        if (!validate(doc, data, error)) return std::nullopt;
    } catch (const std::exception& e) {
        // Replaces whatever text validate had set; the partly filled data is discarded with it.
        error = std::string("malformed entry: ") + e.what();
        return std::nullopt;
    }
    return data;
}

} // namespace mf
