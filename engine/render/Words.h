// What a system-font label shows: entries of a text table, numbers, and words joined from them. Words
// have no constructor from a string, so no string of the program's source reaches the screen without
// passing through a language's table.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mf {

class Words {
  public:
    Words() = default; // no words: an empty label
    // A whole number in decimal, without separators.
    static Words number(long long n);

    Words& operator+=(const Words& more) {
        mText += more.mText;
        return *this;
    }
    friend Words operator+(Words a, const Words& b) {
        a += b;
        return a;
    }
    friend bool operator==(const Words&, const Words&) = default;

    const std::string& str() const { return mText; }
    bool empty() const { return mText.empty(); }

  private:
    friend class TextTable;
    explicit Words(std::string_view text) : mText(text) {}
    std::string mText;
};

// One language's texts by key, a number from 0 that the program gives its texts; every language's table
// has the same keys. Asking for a key the table does not hold is a fault of the program: one log line
// and no words, never a crash.
class TextTable {
  public:
    explicit constexpr TextTable(std::span<const std::string_view> texts) : mTexts(texts) {}

    Words operator[](size_t key) const;
    // The text itself, for what is not drawn by a label (a window title, a picture's words); empty for a
    // key the table does not hold.
    constexpr std::string_view text(size_t key) const {
        return key < mTexts.size() ? mTexts[key] : std::string_view{};
    }
    size_t size() const { return mTexts.size(); }

  private:
    std::span<const std::string_view> mTexts;
};

} // namespace mf
