// Label: system-font text rasterised once per change, and bitmap-font text laid out from .fnt glyphs.
#include "engine/render/Label.h"

#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/BMFont.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TextureCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace mf {

namespace {

// Every family name stands for the one system font shipped in the assets tree.
constexpr const char* kSystemFont = "fonts/system.ttc";

// The comparison runs from the last character backwards and lowers only the name's letters, so the
// extensions passed in must be lower case: "Title.TTF" matches ".ttf".
bool looksLikeFontPath(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        // Without this a name shorter than the extension would be read past its beginning.
        if (name.size() < e.size()) return false;
        return std::equal(e.rbegin(), e.rend(), name.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf");
}

// Decodes UTF-8; a malformed byte stands for itself so nothing is silently lost.
std::vector<unsigned> codePoints(const std::string& s) {
    std::vector<unsigned> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a character, such as a stray continuation byte.
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        // Keeps the payload bits of the lead byte: five, four or three for one, two or three
        // continuation bytes. For C3 A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        unsigned cp = extra <= 0 ? c : c & (0x3Fu >> extra);
        // A sequence cut off by the end of the string counts as malformed, so the loop never reads
        // past it.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are decoded afresh and a valid
        // character among them survives.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Shared by the labels of one font. `pages` runs parallel to `data.pages`, so a glyph's page
// number indexes it directly.
struct BitmapFont {
    bool ok = false;
    std::string file; // as given, for log lines
    BMFontData data;
    std::vector<Ref<Texture2D>> pages;
};

struct FontCachePart : EnginePart {
    std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
};

// Parsed fonts by full path; a font file is read and its pages loaded once per engine.
std::shared_ptr<BitmapFont> loadBitmapFont(const std::string& fntFile) {
    auto& cache = EngineState::get<FontCachePart>(EngineState::Part::FontCache).fonts;
    const std::string path = FileUtils::getInstance().fullPathForFilename(fntFile);
    // A file that was not found is remembered under a key of its own; should the name resolve
    // later, the path is a different key and the font is loaded then.
    const std::string key = path.empty() ? "missing:" + fntFile : path;
    // The slot is a reference into the map and is filled before anything can fail, so a bad font
    // is logged once and later calls get the same entry with `ok` false.
    auto& slot = cache[key];
    if (slot) return slot;
    slot = std::make_shared<BitmapFont>();
    slot->file = fntFile;
    auto text = path.empty() ? std::nullopt : FileUtils::getInstance().getContents(path);
    if (!text) {
        log("label: %s: bitmap font not found or unreadable", fntFile.c_str());
        return slot;
    }
    std::string error;
    auto data = parseBMFont(*text, error);
    if (!data) {
        log("label: %s: %s", fntFile.c_str(), error.c_str());
        return slot;
    }
    slot->data = std::move(*data);
    // The slash stays on the folder, so "fonts/a.fnt" gives "fonts/" to put before each page name;
    // a path without a slash gives an empty folder.
    const auto cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    // The layout needs only the glyph table; the pages decode on a worker until first drawn.
    for (const std::string& page : slot->data.pages)
        slot->pages.push_back(TextureCache::getInstance().addImageDeferred(folder + page));
    // Set last: the early returns above leave it false, which refresh() takes as a font with
    // nothing to lay out.
    slot->ok = true;
    return slot;
}

// The text image grown by the ring on every side, the ring under the letters: each pixel of the ring
// takes the strongest letter coverage within `width` of it, its edge anti-aliased by distance.
Image withOutline(const Image& text, Color3B color, float width) {
    const int r = static_cast<int>(std::ceil(width));
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Full weight up to half a pixel inside `width`, falling to nothing half a pixel
            // beyond it. With a width of 2, distance 1 weighs 1, distance 2 weighs 0.5 and the
            // corner at 2.83 drops out.
            const float weight = std::clamp(width + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
    // Strongest first: a pixel's search stops once no tap left can raise its ring.
    std::stable_sort(taps.begin(), taps.end(),
                     [](const Tap& a, const Tap& b) { return a.weight > b.weight; });
    Image out;
    out.width = text.width + 2 * r;
    out.height = text.height + 2 * r;
    // The zeros are needed: pixels with neither letter nor ring are skipped below and must stay
    // transparent.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = x - r, sy = y - r;
            const bool inside = sx >= 0 && sy >= 0 && sx < text.width && sy < text.height;
            const uint8_t* letter = inside ? text.pixel(sx, sy) : nullptr;
            const float a = letter ? letter[3] / 255.0f : 0;
            float ring = 0;
            // An opaque letter pixel hides its ring, so it needs no search. Otherwise a tap can
            // give at most its own weight, and since weights only fall, the search ends once the
            // ring has reached the next one.
            for (size_t i = 0; a < 1 && i < taps.size() && ring < taps[i].weight; ++i) {
                const Tap& t = taps[i];
                const int tx = sx + t.dx, ty = sy + t.dy;
                if (tx < 0 || ty < 0 || tx >= text.width || ty >= text.height) continue;
                ring = std::max(ring, t.weight * text.pixel(tx, ty)[3] / 255.0f);
            }
            // The letter is composited over the ring, which shows only through the part the letter
            // leaves uncovered.
            const float alpha = a + ring * (1 - a);
            if (alpha <= 0) continue;
            uint8_t* o = out.pixel(x, y);
            const uint8_t ringRgb[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c) {
                const float letterC = letter ? letter[c] : 0;
                // Dividing by `alpha` gives a colour not multiplied by its coverage. A white
                // letter at a = 0.5 over a full black ring has alpha 1 and comes out as 127.5,
                // rounded to 128.
                o[c] = static_cast<uint8_t>(std::lround((letterC * a + ringRgb[c] * ring * (1 - a)) / alpha));
            }
            o[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    return out;
}

struct PlacedGlyph {
    int page;
    Rect src;
    float x, y; // bottom-left corner in the label's box, y up
};

} // namespace

// FontCachePart is private to this source, so the engine's state gets its instance through this
// function.
std::unique_ptr<EnginePart> makeFontCachePart() {
    return std::make_unique<FontCachePart>();
}

// A label uses one half or the other, chosen by `mBitmap` when it is created.
struct Label::Impl {
    // System font.
    std::string fontFile; // resolved path; empty when the font is missing
    // Null before the first draw and whenever there is nothing to show; draw() tests it.
    Ref<Texture2D> texture;
    // Bitmap font.
    std::shared_ptr<BitmapFont> font;
    std::vector<PlacedGlyph> glyphs;
};

Label::Label() : mImpl(std::make_unique<Impl>()) {
    setAnchorPoint({0.5f, 0.5f});
}
// Defined here because destroying the unique_ptr needs the complete Impl.
Label::~Label() = default;

// Only the font's path is resolved here. The content size is not the text's until the first draw
// has run refresh().
Ref<Label> Label::createWithSystemFont(const Words& words, const std::string& fontName, float size) {
    Ref<Label> label(new Label());
    label->mText = words.str();
    label->mFont = fontName;
    label->mFontSize = size;
    const std::string wanted = looksLikeFontPath(fontName) ? fontName : kSystemFont;
    label->mImpl->fontFile = FileUtils::getInstance().fullPathForFilename(wanted);
    if (label->mImpl->fontFile.empty())
        logOnce("font:" + wanted, "label: " + wanted + ": font not found; system-font text is not drawn");
    label->mDirty = true; // rasterised at first draw
    return label;
}

// Laid out at once, unlike a system-font label, so the content size is right as soon as this
// returns.
Ref<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment align) {
    Ref<Label> label(new Label());
    label->mBitmap = true;
    label->mFont = fntFile;
    label->mText = text;
    label->mAlign = align;
    label->mImpl->font = loadBitmapFont(fntFile);
    label->refresh();
    return label;
}

// The returned pointer can be dropped because the cache keeps the font.
void Label::loadBitmapFontAhead(const std::string& fntFile) {
    loadBitmapFont(fntFile);
}

// A system-font label only becomes dirty, so several changes between two draws cost one
// rasterisation.
void Label::setWords(const Words& words) {
    if (words.str() == mText) return;
    mText = words.str();
    mDirty = true;
    if (mBitmap) refresh();
}

void Label::setString(const std::string& text) {
    if (!mBitmap) {
        log("label: %s: a system-font label shows words from a text table, not \"%s\"", getName().c_str(),
            text.c_str());
        return;
    }
    if (text == mText) return;
    mText = text;
    refresh();
}

// System-font text has the colour in its pixels and must be rasterised again; bitmap text takes it
// as a tint at each draw.
void Label::setTextColor(Color3B c) {
    if (c == mColor) return;
    mColor = c;
    if (!mBitmap) mDirty = true;
}

void Label::setOutline(Color3B color, float width) {
    // Clamped before the comparison, so a negative width on a label without an outline counts as
    // no change.
    width = std::max(0.0f, width);
    if (color == mOutlineColor && width == mOutlineWidth) return;
    mOutlineColor = color;
    mOutlineWidth = width;
    if (!mBitmap) mDirty = true;
}

void Label::refresh() {
    // Cleared before the work, so text that fails to rasterise is not tried again at each draw,
    // only after another change.
    mDirty = false;
    if (mBitmap) {
        mImpl->glyphs.clear();
        const BitmapFont& f = *mImpl->font;
        if (!f.ok) {
            setContentSize({});
            return;
        }
        // Lay out in top-down rows first, then flip into the y-up box once its height is known.
        struct Row {
            size_t first, last;
            float width;
        };
        std::vector<Row> rows;
        std::vector<PlacedGlyph> top; // y here is the glyph's top edge from the box's top
        float penX = 0, width = 0;
        int row = 0;
        unsigned prev = 0;
        size_t rowStart = 0;
        // Closes the row as a half-open range of `top`. Resetting `prev` keeps kerning from
        // reaching across a line break.
        auto endRow = [&] {
            rows.push_back({rowStart, top.size(), width});
            rowStart = top.size();
            penX = width = 0;
            prev = 0;
        };
        for (unsigned cp : codePoints(mText)) {
            if (cp == '\n') {
                endRow();
                ++row;
                continue;
            }
            auto g = f.data.glyphs.find(cp);
            if (g == f.data.glyphs.end()) {
                if (cp == ' ') {
                    // A font without a space glyph still separates words, by a quarter of the line
                    // height: 8 pixels for a line of 32.
                    penX += f.data.lineHeight / 4.0f;
                    width = std::max(width, penX);
                } else {
                    logOnce("glyph:" + f.file + ":" + std::to_string(cp),
                            "label: " + f.file + ": no glyph for character " + std::to_string(cp));
                }
                continue;
            }
            if (auto k = f.data.kernings.find({prev, cp}); k != f.data.kernings.end()) penX += k->second;
            const BMGlyph& b = g->second;
            // This check is what lets draw() index the pages without one. A glyph with no picture
            // or a bad page is not placed but still advances the pen.
            if (b.width > 0 && b.height > 0 && b.page >= 0 && b.page < static_cast<int>(f.pages.size()))
                top.push_back({b.page, Rect(float(b.x), float(b.y), float(b.width), float(b.height)),
                               penX + b.xoffset, float(row * f.data.lineHeight + b.yoffset)});
            // A glyph may reach past its advance: at pen 10 with advance 8, offset 1 and width 9
            // the row is 20 wide, not 18.
            width = std::max({width, penX + b.xadvance, penX + b.xoffset + b.width});
            penX += b.xadvance;
            prev = cp;
        }
        // The last row has no newline to close it, so even an empty text makes one row.
        endRow();
        float boxW = 0;
        for (const Row& r : rows)
            boxW = std::max(boxW, r.width);
        const float boxH = float(rows.size() * f.data.lineHeight);
        for (const Row& r : rows) {
            // Centring rounds down to keep glyphs on whole pixels: a row of 90 in a box of 101
            // moves by 5, not 5.5.
            const float shift = mAlign == TextHAlignment::Center  ? std::floor((boxW - r.width) / 2)
                                : mAlign == TextHAlignment::Right ? boxW - r.width
                                                                  : 0;
            for (size_t i = r.first; i < r.last; ++i) {
                PlacedGlyph g = top[i];
                g.x += shift;
                // From top edge measured downwards to bottom edge measured upwards: in a box 64
                // high, a glyph 20 high with its top at 40 gets y = 4.
                g.y = boxH - g.y - g.src.size.height;
                mImpl->glyphs.push_back(g);
            }
        }
        setContentSize({boxW, boxH});
        return;
    }
    // Dropped first, so the early returns below leave no picture of the old text.
    mImpl->texture.reset();
    TextRasterizer* text = RenderServices::get().text;
    if (mImpl->fontFile.empty() || mText.empty() || !text) {
        setContentSize({});
        return;
    }
    Image image;
    std::string error;
    if (!text->render(mImpl->fontFile, std::max(1, static_cast<int>(std::lround(mFontSize))), mColor, mText,
                      image, error)) {
        logOnce("text:" + mImpl->fontFile + ":" + error, "label: " + error);
        setContentSize({});
        return;
    }
    if (mOutlineWidth > 0 && !image.empty()) image = withOutline(image, mOutlineColor, mOutlineWidth);
    // Taken after the outline is added, so the size includes the ring: a 40 x 20 text with an
    // outline of 2 becomes 44 x 24.
    setContentSize({float(image.width), float(image.height)});
    if (image.empty()) return;
    mImpl->texture = makeRef<Texture2D>("", std::move(image));
    mImpl->texture->setKeepPixels(true);
}

void Label::draw(DrawContext& ctx, const Transform& world) {
    if (mText.empty()) return;
    if (mBitmap) {
        const BitmapFont& f = *mImpl->font;
        const Color4B tint{mColor.r, mColor.g, mColor.b, 255};
        for (const PlacedGlyph& g : mImpl->glyphs)
            ctx.drawQuad(f.pages[g.page].get(), g.src, g.src.size.width, g.src.size.height,
                         world.then(Transform{1, 1, g.x, g.y}), tint);
        return;
    }
    Transform at = world;
    if (mDirty) {
        // Rasterised here, at the first draw after a change, so headless runs never pay for text. The
        // transform was made with the old size: move it by the anchor's share of the change.
        const Size before = getContentSize();
        refresh();
        const Size after = getContentSize();
        // For an anchor of 0.5 at scale 1, a width growing from 0 to 100 moves the picture 50 to
        // the left, keeping its anchor point in place.
        at.tx -= world.sx * getAnchorPoint().x * (after.width - before.width);
        at.ty -= world.sy * getAnchorPoint().y * (after.height - before.height);
    }
    if (!mImpl->texture) return;
    const Size s = mImpl->texture->getContentSize();
    // White tint, since the text and outline colours are already in the pixels.
    ctx.drawQuad(mImpl->texture.get(), Rect(0, 0, s.width, s.height), s.width, s.height, at,
                 Color4B{255, 255, 255, 255});
}

void Label::dumpProperties(nlohmann::json& out) const {
    out["text"] = mText;
    out["font"] = mFont;
}

} // namespace mf
