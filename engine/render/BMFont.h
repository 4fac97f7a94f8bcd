// Parser for BMFont text-format font descriptions (.fnt) and the parsed glyph table.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mf {

struct BMGlyph {
    int x = 0, y = 0, width = 0, height = 0; // in the page picture, top-left origin
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontData {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;     // page picture file names, relative to the .fnt file's folder
    std::map<unsigned, BMGlyph> glyphs; // by Unicode code point
    std::map<std::pair<unsigned, unsigned>, int> kernings;
};

// Parses the text format. On failure returns nothing and sets `error` to the line number and fault.
std::optional<BMFontData> parseBMFont(const std::string& text, std::string& error);

} // namespace mf
