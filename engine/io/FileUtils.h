// File search paths: a relative asset name is looked up under the assets root in each search path.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mf {

class FileUtils {
  public:
    static FileUtils& getInstance();
    static void resetInstance();

    // The folder that holds the game's assets; the empty search path "" means the root itself.
    void setAssetsRoot(const std::string& dir);
    const std::string& getAssetsRoot() const { return mRoot; }
    // Appends after the existing entries (not in front).
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }
    // Full path of the first existing match, or empty when none exists. Absolute names are used as they are.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file contents, or nothing when missing or unreadable.
    std::optional<std::string> getContents(const std::string& name) const;

  private:
    FileUtils();
    std::string mRoot;
    std::vector<std::string> mSearchPaths;
};

} // namespace mf
