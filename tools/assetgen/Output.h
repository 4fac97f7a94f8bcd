// Writes the assets tree: PNG and baseline JPEG pictures, text files, copies; keeps thumbnails for review.
#pragma once
#include "ArtWords.h"
#include "Canvas.h"
#include "Fonts.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ag {

struct Thumbnail {
    std::string name;
    int width = 0, height = 0; // of the original picture
    std::shared_ptr<Canvas> image;
};

// The words of one picture in one language; `shared` when it draws the same as the first language's.
struct PictureWords {
    int width = 0, height = 0;
    std::vector<DrawnWord> words;
    std::vector<PixelBox> marks, slots;
    bool shared = false;
};

class Output {
  public:
    // Writes the pictures of the game's first language.
    Output(std::filesystem::path root, bool keepThumbnails);
    // Writes another language's variants into "lang/CODE/" under the first's root, with the same names:
    // only pictures with words that draw differently from the first language's are written. Run it
    // after the first language's pictures are all drawn.
    Output(Output& first, const ArtWords& words);
    // The words this writer's pictures are drawn with.
    const ArtWords& words() const { return *mWords; }
    // `rel` is the asset name relative to the root, e.g. "gamelayer/heart.png". Throws on I/O errors.
    void png(const std::string& rel, const Canvas& c);
    void jpg(const std::string& rel, const Canvas& c, int quality = 90);
    void text(const std::string& rel, const std::string& content);
    void bytes(const std::string& rel, const std::vector<unsigned char>& data);
    void copy(const std::string& rel, const std::filesystem::path& from);
    // Thumbnails sorted by name (only when kept).
    std::vector<Thumbnail> thumbnails() const;
    const std::filesystem::path& root() const { return mRoot; }
    // Every picture with words, by language code and then by name (the first language's writer holds all).
    std::map<std::string, std::map<std::string, PictureWords>> pictureWords() const;

  private:
    std::filesystem::path prepare(const std::string& rel);
    void keep(const std::string& rel, const Canvas& c);
    // Whether a picture is to be written; records its words and its drawing's fingerprint.
    bool wanted(const std::string& rel, const Canvas& c);
    std::filesystem::path mRoot; // where this writer's pictures go
    bool mKeep;
    const ArtWords* mWords;
    Output* mFirst = nullptr; // the first language's writer, which holds the shared records
    std::string mFolder;      // "lang/CODE/" of a variant writer
    mutable std::mutex mMutex;
    std::vector<Thumbnail> mThumbs;
    std::map<std::string, uint64_t> mFingerprints; // of the first language's pictures
    std::map<std::string, std::map<std::string, PictureWords>> mPictureWords;
};

} // namespace ag
