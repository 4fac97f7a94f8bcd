// Text on screen: system-font labels (TrueType, cached per text) and bitmap-font labels (.fnt).
#pragma once
#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/render/Words.h"

#include <memory>
#include <string>

namespace mf {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node {
  public:
    // fontName is a family name ("Arial"; the misspelt "Arail" too) resolved to the shipped system
    // font, or a .ttf/.ttc path. It shows words only (see Words), never a string.
    static Ref<Label> createWithSystemFont(const Words& words, const std::string& fontName, float size);
    // fntFile is a BMFont text-format file found through the search paths; its glyphs are pictures of
    // their own (digits and signs), so it takes a string.
    static Ref<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                       TextHAlignment align = TextHAlignment::Left);
    // Reads a bitmap font and asks for its pages now, so a label made with it later waits for nothing.
    static void loadBitmapFontAhead(const std::string& fntFile);
    Label();
    ~Label() override;
    const char* className() const override { return "Label"; }

    // Either kind of label shows words.
    void setWords(const Words& words);
    // A bitmap-font label's glyphs; a system-font label refuses it with a log line and keeps its words.
    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    // System-font colour; bitmap fonts keep their own colours unless tinted.
    void setTextColor(Color3B c);
    Color3B getTextColor() const { return mColor; }
    // A ring of `color` around the letters of a system-font label, `width` pixels wide, so the text reads
    // on any background; the label grows by the ring on every side. 0 draws none.
    void setOutline(Color3B color, float width);
    float getOutlineWidth() const { return mOutlineWidth; }
    const std::string& getFontName() const { return mFont; }
    float getFontSize() const { return mFontSize; }
    bool isBitmapFont() const { return mBitmap; }

    void draw(DrawContext& ctx, const Transform& world) override;
    void dumpProperties(nlohmann::json& out) const override;

  private:
    void refresh();
    std::string mText;
    std::string mFont;
    float mFontSize = 0;
    bool mBitmap = false;
    TextHAlignment mAlign = TextHAlignment::Left;
    Color3B mColor = Color3B::white();
    Color3B mOutlineColor = Color3B::black();
    float mOutlineWidth = 0;
    bool mDirty = true;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace mf
