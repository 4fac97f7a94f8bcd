// Fuzz target: any text given to the key-script reader either is refused with a message naming the
// file and line, or yields events on frames from 1 with real key codes, which written back as a
// script read the same again.
#include "engine/platform/RunOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string writeBack(const std::vector<mf::ScriptedKey>& keys) {
    std::string out;
    for (const mf::ScriptedKey& k : keys) {
        int code = static_cast<int>(k.code);
        out += std::to_string(k.frame);
        if (k.kind == mf::ScriptedKey::Kind::Press) out += " press";
        if (k.kind == mf::ScriptedKey::Kind::Release) out += " release";
        out += (code < 10 ? " 0" : " ") + std::to_string(code) + "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<mf::ScriptedKey> keys;
    std::string error;
    if (!mf::parseKeyScript(text, "fuzz.keys", keys, error)) {
        if (error.rfind("fuzz.keys:", 0) != 0) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    for (const mf::ScriptedKey& k : keys)
        if (k.frame < 1 || static_cast<int>(k.code) <= 0) __builtin_trap();
    std::vector<mf::ScriptedKey> again;
    if (!mf::parseKeyScript(writeBack(keys), "again.keys", again, error) || again.size() != keys.size())
        __builtin_trap();
    for (size_t i = 0; i < keys.size(); ++i)
        if (again[i].frame != keys[i].frame || again[i].code != keys[i].code || again[i].kind != keys[i].kind)
            __builtin_trap();
    return 0;
}
