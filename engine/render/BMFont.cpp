// BMFont text-format parser: one tag per line followed by key=value pairs; every fault names its line.
#include "engine/render/BMFont.h"

#include "engine/io/Quoted.h"

#include <charconv>
#include <string_view>

namespace mf {

namespace {

// Limits far above any real font; a file beyond them is corrupt, not ambitious.
constexpr int kMaxPages = 64;
constexpr int kMaxTextureSide = 16384;
// Bounds both the declared count and the char lines actually read.
constexpr long kMaxGlyphs = 1L << 17;
constexpr long kMaxKernings = 1L << 20;
constexpr long kMaxCodePoint = 0x10FFFF;

// Both views point into the text given to parseBMFont, so whatever outlives the parse must be
// copied, as the page file names are.
struct Pair {
    std::string_view key, value;
};

// The carriage return counts as a blank so that files with Windows line ends parse the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits `line` into its tag and pairs. Quoted values may hold spaces; they have no escapes.
bool tokenize(std::string_view line, std::string_view& tag, std::vector<Pair>& pairs, std::string& fault) {
    size_t i = 0, n = line.size();
    auto skip = [&] {
        while (i < n && isSpace(line[i]))
            ++i;
    };
    skip();
    size_t tagStart = i;
    while (i < n && !isSpace(line[i]))
        ++i;
    tag = line.substr(tagStart, i - tagStart);
    pairs.clear();
    for (skip(); i < n; skip()) {
        size_t keyStart = i;
        while (i < n && !isSpace(line[i]) && line[i] != '=')
            ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        // The '=' must touch the key: in "x =5" the key ends at the blank and is reported as
        // having no value.
        if (i >= n || line[i] != '=') {
            fault = quoted(key) + " has no value";
            return false;
        }
        if (key.empty()) {
            fault = "a value without a key";
            return false;
        }
        ++i; // '='
        std::string_view value;
        if (i < n && line[i] == '"') {
            // The closing quote is the one followed by a blank or the end, so letter=""" reads '"'.
            size_t close = i + 1;
            while (close < n && !(line[close] == '"' && (close + 1 == n || isSpace(line[close + 1]))))
                ++close;
            if (close >= n) {
                fault = "unterminated quoted value of " + quoted(key);
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // The value may be empty: "x= 5" gives x an empty value, and 5 is then taken for a key
            // without one.
            size_t valueStart = i;
            while (i < n && !isSpace(line[i]))
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs.push_back({key, value});
    }
    return true;
}

// The first pair wins when a key is repeated. The pointer holds only until tokenize refills the
// vector for the next line.
const Pair* find(const std::vector<Pair>& pairs, std::string_view key) {
    for (const Pair& p : pairs)
        if (p.key == key) return &p;
    return nullptr;
}

// Reads one line's fields with a shared fault message, so each tag's code stays a list of fields.
class Fields {
  public:
    Fields(const std::vector<Pair>& pairs, std::string& fault) : mPairs(pairs), mFault(fault) {}
    // A whole number in [lo, hi]; absent is a fault unless `fallback` is given.
    bool number(std::string_view key, long lo, long hi, long& out, const long* fallback = nullptr) {
        const Pair* p = find(mPairs, key);
        if (!p) {
            // The fallback is used as it is, without the range check below.
            if (fallback) {
                out = *fallback;
                return true;
            }
            mFault = "missing " + quoted(key);
            return false;
        }
        long v = 0;
        // from_chars takes a minus sign but no plus or leading blank. Comparing `end` refuses
        // trailing characters such as "12px", and a number too big for long sets `ec`, so it gets
        // the same message.
        auto [end, ec] = std::from_chars(p->value.data(), p->value.data() + p->value.size(), v);
        if (ec != std::errc() || end != p->value.data() + p->value.size() || p->value.empty()) {
            mFault = quoted(key) + " is not a whole number: " + quoted(p->value);
            return false;
        }
        if (v < lo || v > hi) {
            mFault = quoted(key) + " = " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                     std::to_string(hi);
            return false;
        }
        out = v;
        return true;
    }
    // The cast loses nothing as long as callers pass bounds that fit an int; the largest used here
    // is 1 << 20.
    bool integer(std::string_view key, long lo, long hi, int& out, const long* fallback = nullptr) {
        long v = 0;
        if (!number(key, lo, hi, v, fallback)) return false;
        out = static_cast<int>(v);
        return true;
    }

  private:
    const std::vector<Pair>& mPairs;
    std::string& mFault;
};

// Fallbacks are passed by address, where null means the field is required, so these values need
// named constants.
constexpr long kZero = 0;
constexpr long kOnePage = 1;
constexpr long kBig = 1L << 20; // bound of offsets and advances

} // namespace

// Reads the text line by line and stops at the first fault, with `error` set and no font returned.
// The common line has to precede page and char lines because it supplies the page count and
// texture size they are checked against. Checks that need the whole file, such as missing pages
// and declared counts, follow the loop.
std::optional<BMFontData> parseBMFont(const std::string& text, std::string& error) {
    BMFontData font;
    bool haveCommon = false;
    int pageCount = 0;
    std::vector<bool> pageSeen;
    // -1 means no count was declared, which skips the comparison at the end.
    long declaredChars = -1, declaredKernings = -1;
    long charLines = 0, kerningLines = 0;

    std::string_view rest(text);
    std::vector<Pair> pairs;
    std::string fault;
    int lineNo = 0;
    // Reads lineNo by reference, so the message carries the line being parsed at the time of the
    // call.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };

    while (!rest.empty()) {
        ++lineNo;
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (line.find('\0') != std::string_view::npos) return fail("contains a NUL byte");

        std::string_view tag;
        if (!tokenize(line, tag, pairs, fault)) return fail(fault);
        // Blank lines are skipped but still counted, so reported line numbers match an editor's.
        if (tag.empty()) continue;
        Fields f(pairs, fault);

        if (tag == "info") {
            continue; // face, size and style do not change how glyphs are placed
        } else if (tag == "common") {
            // Another one would clear the pages and change the bounds that earlier glyphs were
            // checked against.
            if (haveCommon) return fail("a second 'common' line");
            // The chain stops at the first bad field, so `fault` describes that one.
            if (!f.integer("lineHeight", 1, kMaxTextureSide, font.lineHeight) ||
                !f.integer("base", 0, kMaxTextureSide, font.base) ||
                !f.integer("scaleW", 1, kMaxTextureSide, font.scaleW) ||
                !f.integer("scaleH", 1, kMaxTextureSide, font.scaleH) ||
                !f.integer("pages", 1, kMaxPages, pageCount, &kOnePage))
                return fail("common: " + fault);
            haveCommon = true;
            font.pages.assign(pageCount, std::string());
            pageSeen.assign(pageCount, false);
        } else if (tag == "page") {
            if (!haveCommon) return fail("'page' before the 'common' line");
            int id = 0;
            // The upper bound keeps the id a valid index into pageSeen and font.pages, both sized
            // by the common line.
            if (!f.integer("id", 0, pageCount - 1, id)) return fail("page: " + fault);
            const Pair* file = find(pairs, "file");
            if (!file || file->value.empty()) return fail("page " + std::to_string(id) + " names no file");
            if (pageSeen[id]) return fail("page " + std::to_string(id) + " given twice");
            pageSeen[id] = true;
            font.pages[id] = std::string(file->value);
        } else if (tag == "chars") {
            if (!f.number("count", 0, kMaxGlyphs, declaredChars)) return fail("chars: " + fault);
        } else if (tag == "char") {
            if (!haveCommon) return fail("'char' before the 'common' line");
            if (++charLines > kMaxGlyphs) return fail("more than " + std::to_string(kMaxGlyphs) + " glyphs");
            long id = 0;
            BMGlyph g;
            if (!f.number("id", 0, kMaxCodePoint, id) || !f.integer("x", 0, font.scaleW, g.x) ||
                !f.integer("y", 0, font.scaleH, g.y) || !f.integer("width", 0, font.scaleW, g.width) ||
                !f.integer("height", 0, font.scaleH, g.height) ||
                !f.integer("xoffset", -kBig, kBig, g.xoffset, &kZero) ||
                !f.integer("yoffset", -kBig, kBig, g.yoffset, &kZero) ||
                !f.integer("xadvance", -kBig, kBig, g.xadvance) ||
                !f.integer("page", 0, pageCount - 1, g.page, &kZero))
                return fail("char: " + fault);
            // Edges may touch the page border: on a 256 wide page x=246 with width=10 fits, while
            // x=250 with width=10 reaches 260 and fails. Each term is at most kMaxTextureSide, so
            // the sum cannot overflow.
            if (g.x + g.width > font.scaleW || g.y + g.height > font.scaleH)
                return fail("char " + std::to_string(id) + ": rectangle " + std::to_string(g.x) + "," +
                            std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
                            std::to_string(g.height) + " leaves the " + std::to_string(font.scaleW) + "x" +
                            std::to_string(font.scaleH) + " page");
            // emplace leaves an existing glyph alone and reports false, which is how a repeated id
            // is noticed.
            if (!font.glyphs.emplace(static_cast<unsigned>(id), g).second)
                return fail("char " + std::to_string(id) + " given twice");
        } else if (tag == "kernings") {
            if (!f.number("count", 0, kMaxKernings, declaredKernings)) return fail("kernings: " + fault);
        } else if (tag == "kerning") {
            if (++kerningLines > kMaxKernings)
                return fail("more than " + std::to_string(kMaxKernings) + " kerning pairs");
            long first = 0, second = 0;
            int amount = 0;
            if (!f.number("first", 0, kMaxCodePoint, first) ||
                !f.number("second", 0, kMaxCodePoint, second) || !f.integer("amount", -kBig, kBig, amount))
                return fail("kerning: " + fault);
            // Unlike glyphs, a repeated pair is accepted and its last amount stands; every such
            // line still counts towards kerningLines.
            font.kernings[{static_cast<unsigned>(first), static_cast<unsigned>(second)}] = amount;
        } else {
            return fail("unknown tag " + quoted(tag));
        }
    }

    lineNo = 0;
    auto failWhole = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    if (!haveCommon) return failWhole("no 'common' line");
    // Page lines may come in any order, so a gap can only be known once all lines are read.
    for (int i = 0; i < pageCount; ++i)
        if (!pageSeen[i]) return failWhole("page " + std::to_string(i) + " is missing");
    if (font.glyphs.empty()) return failWhole("no 'char' line");
    // A file that ends early can still consist of well-formed lines; the count exposes it, as when
    // 95 are declared and 90 were read.
    if (declaredChars >= 0 && declaredChars != charLines)
        return failWhole("'chars count=" + std::to_string(declaredChars) + "' but " +
                         std::to_string(charLines) + " char lines (file cut short?)");
    if (declaredKernings >= 0 && declaredKernings != kerningLines)
        return failWhole("'kernings count=" + std::to_string(declaredKernings) + "' but " +
                         std::to_string(kerningLines) + " kerning lines (file cut short?)");
    return font;
}

} // namespace mf
