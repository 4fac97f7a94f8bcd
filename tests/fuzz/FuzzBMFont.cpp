// Fuzz target: any text given to the bitmap-font parser either fails with a message or yields a font
// whose every glyph lies on an existing page.
#include "engine/render/BMFont.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto font = mf::parseBMFont(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!font) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (font->pages.empty() || font->glyphs.empty()) __builtin_trap();
    for (const auto& [id, g] : font->glyphs) {
        if (g.page < 0 || g.page >= static_cast<int>(font->pages.size())) __builtin_trap();
        if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0) __builtin_trap();
        if (g.x + g.width > font->scaleW || g.y + g.height > font->scaleH) __builtin_trap();
    }
    return 0;
}
