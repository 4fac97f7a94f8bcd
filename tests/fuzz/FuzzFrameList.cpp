// Fuzz target: any text given to the frame-list parser either fails with a message or yields frames
// that lie inside the texture.
#include "engine/render/FrameList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto list = mf::parseFrameList(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!list) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const mf::Size tex = list->textureSize;
    if (!(tex.width > 0 && tex.height > 0) || list->textureFileName.empty()) __builtin_trap();
    for (const mf::FrameListEntry& f : list->frames) {
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (!(f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && w >= 0 && h >= 0)) __builtin_trap();
        if (!(f.rect.origin.x + w <= tex.width && f.rect.origin.y + h <= tex.height)) __builtin_trap();
    }
    return 0;
}
