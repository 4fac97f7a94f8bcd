// The words drawn into the generated pictures, by language (the generator's record beside the assets
// tree), and a test for Chinese characters in a text.
#pragma once
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace mf::test {

// The generator's record: {"zh"|"en": {picture: {"size", "shared", "words": [{"text", "ink", "box"?,
// "fit"}]}}}; ink and box are [x0, y0, x1, y1] in the picture's pixels, y down.
inline const nlohmann::json& pictureWords() {
    static const nlohmann::json words = [] {
        std::ifstream in(MOATFALL_PICTURE_WORDS);
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }();
    return words;
}

// Whether a UTF-8 text holds a character of the CJK scripts or their punctuation (full-width forms too).
inline bool hasCjk(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int n = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        if ((cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) ||
            (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xffef) ||
            (cp >= 0x20000 && cp <= 0x2fa1f))
            return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

} // namespace mf::test
