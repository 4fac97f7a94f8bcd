// Frame-list parser: a property list whose top dict holds "frames" (one dict per frame) and "metadata".
#include "engine/render/FrameList.h"

#include "engine/io/Quoted.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

namespace mf {

namespace {

// Turns the XML text of a property list into frame records, or into one error message.
// parseFrameList loads the document, flattens the dicts it needs with readDict and picks their
// entries by lookup; strings in brace notation go through parsePair or parseRect, which drive a
// BraceReader. The first fault ends the parse, so a partly filled result is not returned. Keys and
// string values are views into the pugixml document and must not outlive it, so text that goes
// into the result is copied.
constexpr float kMaxTextureSide = 16384;
// The limit is inclusive: 65536 frames pass and 65537 are refused.
constexpr size_t kMaxFrames = 1 << 16;

// The key/value pairs of a property-list <dict>, in document order.
using DictEntries = std::vector<std::pair<std::string_view, pugi::xml_node>>;

// Walks the children as alternating key and value elements and stores each pair. `out` is emptied
// first, so one vector can serve many dicts; after a fault it may still hold the pairs read before
// it. Duplicate keys are kept here, and the caller decides what they mean.
bool readDict(pugi::xml_node dict, DictEntries& out, std::string& fault) {
    out.clear();
    pugi::xml_node child = dict.first_child();
    // Text and other non-element nodes between the tags are stepped over; a null node ends the
    // search.
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element)
            n = n.next_sibling();
        return n;
    };
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::strcmp(child.name(), "key") != 0) {
            fault = std::string("<") + child.name() + "> where a <key> was expected";
            return false;
        }
        pugi::xml_node value = nextElement(child.next_sibling());
        if (!value) {
            fault = std::string("key '") + child.child_value() + "' has no value";
            return false;
        }
        out.emplace_back(child.child_value(), value);
        // Continue from the value, not the key. For <key>a</key><true/><key>b</key> the next step
        // then lands on the second <key>; without this <true/> would be taken for a key and
        // refused.
        child = value;
    }
    return true;
}

// A linear search in which the first of several equal keys wins. A missing key gives a null node,
// which tests false, so callers use the result directly as a presence check.
pugi::xml_node lookup(const DictEntries& d, std::string_view key) {
    for (auto& [k, v] : d)
        if (k == key) return v;
    return {};
}

// A cursor over the brace notation: "{{x,y},{w,h}}", "{x,y}", "{w,h}". Blanks are allowed anywhere.
class BraceReader {
  public:
    explicit BraceReader(std::string_view s) : mS(s) {}
    // Moves past `c` only on a match; on a mismatch the cursor has passed the blanks but still
    // stands before the offending character.
    bool expect(char c) {
        skip();
        if (mI >= mS.size() || mS[mI] != c) return false;
        ++mI;
        return true;
    }
    bool number(float& out) {
        skip();
        const char* b = mS.data() + mI;
        const char* e = mS.data() + mS.size();
#if __cpp_lib_to_chars >= 201611L
        // The fixed format takes no exponent: "1e5" reads as 1 and leaves "e5", so the following
        // expect() fails. from_chars also accepts "inf" and "nan", hence the finite check.
        auto [end, ec] = std::from_chars(b, e, out, std::chars_format::fixed);
        if (ec != std::errc() || end == b || !std::isfinite(out)) return false;
#else
        // A standard library without floating-point from_chars: the same fixed-format span, read by
        // strtof (the program never changes the C locale, so the point is '.').
        const char* end = b;
        if (end < e && *end == '-') ++end;
        const char* digits = end;
        while (end < e && (std::isdigit(static_cast<unsigned char>(*end)) || *end == '.'))
            ++end;
        if (end == digits) return false;
        // strtof alone would also take exponents and hex, and it needs a terminated string, which
        // a view does not promise. Copying just the sign, digits and points settles both.
        const std::string span(b, end);
        char* stop = nullptr;
        out = std::strtof(span.c_str(), &stop);
        // A span such as "1.2.3" is collected whole, but strtof stops after "1.2", so it is
        // refused.
        if (stop != span.c_str() + span.size() || !std::isfinite(out)) return false;
#endif
        mI += static_cast<size_t>(end - b);
        return true;
    }
    // The && chain runs left to right and stops at the first mismatch. By then `a` may already be
    // written, so the outputs count only when the result is true.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool atEnd() {
        skip();
        return mI == mS.size();
    }

  private:
    void skip() {
        while (mI < mS.size() && (mS[mI] == ' ' || mS[mI] == '\t' || mS[mI] == '\n' || mS[mI] == '\r'))
            ++mI;
    }
    std::string_view mS;
    size_t mI = 0;
};

// atEnd() refuses trailing text: "{1,2}" and " { 1 , 2 } " pass, "{1,2}x" does not.
bool parsePair(std::string_view s, float& a, float& b) {
    BraceReader r(s);
    return r.pair(a, b) && r.atEnd();
}

// Reads into locals first, so `out` keeps its old value when the text does not match.
bool parseRect(std::string_view s, Rect& out) {
    BraceReader r(s);
    float x, y, w, h;
    if (!(r.expect('{') && r.pair(x, y) && r.expect(',') && r.pair(w, h) && r.expect('}') && r.atEnd()))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

// The text of a <string> value; anything else is a fault.
bool stringValue(pugi::xml_node v, std::string_view& out) {
    if (std::strcmp(v.name(), "string") != 0) return false;
    out = v.child_value();
    return true;
}

} // namespace

std::optional<FrameListData> parseFrameList(const std::string& xml, std::string& error) {
    pugi::xml_document doc;
    // load_buffer works on its own copy of the bytes, so the views taken below depend on `doc` and
    // not on `xml`.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = "malformed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node top = doc.document_element();
    // The root may be a <plist> around the dict or the <dict> itself. A plist without a dict child
    // leaves `top` null, which the next test catches.
    if (top && std::strcmp(top.name(), "plist") == 0) top = top.child("dict");
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        error = "no top-level <dict>";
        return std::nullopt;
    }
    std::string fault;
    DictEntries topEntries;
    if (!readDict(top, topEntries, fault)) {
        error = "top dict: " + fault;
        return std::nullopt;
    }

    // Metadata first: the texture size bounds every frame.
    FrameListData data;
    pugi::xml_node meta = lookup(topEntries, "metadata");
    if (!meta || std::strcmp(meta.name(), "dict") != 0) {
        error = "no \"metadata\" dict";
        return std::nullopt;
    }
    DictEntries metaEntries;
    if (!readDict(meta, metaEntries, fault)) {
        error = "metadata: " + fault;
        return std::nullopt;
    }
    pugi::xml_node format = lookup(metaEntries, "format");
    if (!format || std::strcmp(format.name(), "integer") != 0) {
        error = "metadata has no <integer> \"format\"";
        return std::nullopt;
    }
    // Blanks around the number are dropped, so " 2 " is accepted, but the comparison is on text:
    // "2.0" or "02" is refused.
    std::string_view formatText = format.child_value();
    while (!formatText.empty() && std::isspace(static_cast<unsigned char>(formatText.front())))
        formatText.remove_prefix(1);
    while (!formatText.empty() && std::isspace(static_cast<unsigned char>(formatText.back())))
        formatText.remove_suffix(1);
    if (formatText != "2") {
        error = "metadata format " + quoted(format.child_value()) + " is not 2";
        return std::nullopt;
    }
    std::string_view text;
    pugi::xml_node texName = lookup(metaEntries, "textureFileName");
    if (!texName || !stringValue(texName, text) || text.empty()) {
        error = "metadata has no \"textureFileName\" string";
        return std::nullopt;
    }
    data.textureFileName = std::string(text);
    pugi::xml_node sizeNode = lookup(metaEntries, "size");
    float tw = 0, th = 0;
    if (!sizeNode || !stringValue(sizeNode, text) || !parsePair(text, tw, th)) {
        error = "metadata \"size\" is missing or not \"{W,H}\"";
        return std::nullopt;
    }
    // Written as a negated "all in range" test. Zero and negative sides fail, and 16384 itself is
    // still allowed.
    if (!(tw > 0 && th > 0 && tw <= kMaxTextureSide && th <= kMaxTextureSide)) {
        error = "metadata size " + quoted(text) + " is not a usable texture size";
        return std::nullopt;
    }
    data.textureSize = Size(tw, th);

    pugi::xml_node frames = lookup(topEntries, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        error = "no \"frames\" dict";
        return std::nullopt;
    }
    DictEntries frameEntries;
    if (!readDict(frames, frameEntries, fault)) {
        error = "frames: " + fault;
        return std::nullopt;
    }
    if (frameEntries.size() > kMaxFrames) {
        error = "more than " + std::to_string(kMaxFrames) + " frames";
        return std::nullopt;
    }
    // Holds views of the names already met; the views stay valid because `doc` lives until the
    // function returns.
    std::set<std::string_view> names;
    // Declared outside the loop so that its storage is reused; readDict clears it for each frame.
    DictEntries fields;
    for (auto& [name, node] : frameEntries) {
        // Sets `error` with the frame's name in front and yields nullopt, so a check can report
        // and leave in one statement. The name is captured by an initialiser because capturing a
        // structured binding directly is not allowed before C++20.
        auto fail = [&, name = name](const std::string& what) {
            error = "frame " + quoted(name) + ": " + what;
            return std::nullopt;
        };
        if (name.empty()) return fail("empty name");
        if (!names.insert(name).second) return fail("given twice");
        if (std::strcmp(node.name(), "dict") != 0) return fail("not a <dict>");
        if (!readDict(node, fields, fault)) return fail(fault);

        FrameListEntry e;
        e.name = std::string(name);
        pugi::xml_node v = lookup(fields, "frame");
        if (!v) return fail("no \"frame\"");
        if (!stringValue(v, text) || !parseRect(text, e.rect))
            return fail("\"frame\" " + quoted(v.child_value()) + " is not \"{{x,y},{w,h}}\"");
        // An absent key keeps the default of false; a present one must be a <true/> or <false/>
        // element, not a string.
        if ((v = lookup(fields, "rotated"))) {
            if (std::strcmp(v.name(), "true") == 0)
                e.rotated = true;
            else if (std::strcmp(v.name(), "false") != 0)
                return fail("\"rotated\" is neither <true/> nor <false/>");
        }
        if ((v = lookup(fields, "offset"))) {
            if (!stringValue(v, text) || !parsePair(text, e.offset.x, e.offset.y))
                return fail("\"offset\" " + quoted(v.child_value()) + " is not \"{x,y}\"");
        }
        // Without the key the frame counts as untrimmed: a 30 x 50 frame gets {{0,0},{30,50}}. The
        // default has to be set before the lookup, which overwrites it.
        e.sourceColorRect = Rect(0, 0, e.rect.size.width, e.rect.size.height);
        if ((v = lookup(fields, "sourceColorRect"))) {
            if (!stringValue(v, text) || !parseRect(text, e.sourceColorRect))
                return fail("\"sourceColorRect\" " + quoted(v.child_value()) + " is not \"{{x,y},{w,h}}\"");
        }
        // Likewise, the source picture is taken to be as large as the frame unless the list gives
        // its size.
        e.sourceSize = e.rect.size;
        if ((v = lookup(fields, "sourceSize"))) {
            if (!stringValue(v, text) || !parsePair(text, e.sourceSize.width, e.sourceSize.height))
                return fail("\"sourceSize\" " + quoted(v.child_value()) + " is not \"{w,h}\"");
        }

        const Rect& r = e.rect;
        if (r.size.width < 0 || r.size.height < 0 || e.sourceSize.width < 0 || e.sourceSize.height < 0 ||
            e.sourceColorRect.size.width < 0 || e.sourceColorRect.size.height < 0)
            return fail("negative size");
        // A rotated frame lies turned in the atlas, so it covers height x width there.
        float coverW = e.rotated ? r.size.height : r.size.width;
        float coverH = e.rotated ? r.size.width : r.size.height;
        // Touching the edge is allowed. A rotated frame {{100,0},{30,50}} covers 50 x 30 in the
        // atlas, so it ends at x = 150 and y = 30: it fits a 150 x 30 texture but not one 149
        // wide.
        if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + coverW > tw || r.origin.y + coverH > th)
            return fail("rectangle " + quoted(lookup(fields, "frame").child_value()) +
                        " leaves the texture " + quoted(sizeNode.child_value()));
        data.frames.push_back(std::move(e));
    }
    return data;
}

} // namespace mf
