// Fuzz target: any text given to the animated node file parser either fails with a message or yields
// data the timeline can index without checks (parents first, keys sorted inside the duration).
#include "engine/anim/AnimFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto file = mf::parseAnimFile(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!file) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const int nodes = static_cast<int>(file->nodes.size());
    for (int i = 0; i < nodes; ++i)
        if (file->nodes[i].parentIndex < -1 || file->nodes[i].parentIndex >= i) __builtin_trap();
    for (const mf::AnimRange& r : file->animations)
        if (r.start < 0 || r.start > r.end || r.end >= file->duration) __builtin_trap();
    for (const mf::AnimTrack& t : file->tracks) {
        if (t.nodeIndex < 0 || t.nodeIndex >= nodes || t.keys.empty()) __builtin_trap();
        int last = -1;
        for (const mf::AnimKey& k : t.keys) {
            if (k.frame <= last || k.frame >= file->duration) __builtin_trap();
            last = k.frame;
        }
    }
    return 0;
}
