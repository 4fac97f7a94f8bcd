// Writes the assets tree: PNG and baseline JPEG pictures, text files, copies; keeps thumbnails for review.
#pragma once
#include "Canvas.h"

#include <filesystem>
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

class Output {
  public:
    Output(std::filesystem::path root, bool keepThumbnails);
    // `rel` is the asset name relative to the root, e.g. "gamelayer/heart.png". Throws on I/O errors.
    void png(const std::string& rel, const Canvas& c);
    void jpg(const std::string& rel, const Canvas& c, int quality = 90);
    void text(const std::string& rel, const std::string& content);
    void bytes(const std::string& rel, const std::vector<unsigned char>& data);
    void copy(const std::string& rel, const std::filesystem::path& from);
    // Thumbnails sorted by name (only when kept).
    std::vector<Thumbnail> thumbnails() const;
    const std::filesystem::path& root() const { return mRoot; }

  private:
    std::filesystem::path prepare(const std::string& rel);
    void keep(const std::string& rel, const Canvas& c);
    std::filesystem::path mRoot;
    bool mKeep;
    mutable std::mutex mMutex;
    std::vector<Thumbnail> mThumbs;
};

} // namespace ag
