// File search paths: a relative asset name is looked up under the assets root in each search path.
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mf {

class FileUtils {
  public:
    // Owned by EngineState.
    static FileUtils& getInstance();

    // The folder that holds the game's assets; the empty search path "" means the root itself.
    void setAssetsRoot(const std::string& dir);
    const std::string& getAssetsRoot() const { return mRoot; }
    // Appends after the existing entries (not in front).
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }
    // The language the run shows (one of the game's, its first by default). The pictures of any other
    // language live under "lang/CODE/" in the root with the same names; that folder is tried first, for
    // each search path, so no caller names it.
    void setLanguage(const std::string& code);
    const std::string& getLanguage() const { return mLanguage; }
    // Full path of the first existing match, or empty when none exists. Absolute names are used as they are.
    // Assets do not change while the game runs, so each name is looked up on disk once and the answer
    // (found or not) is remembered until the root or the search paths change. Safe from any thread.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Files came under the root after all (the browser writes the rest of its assets while the game
    // runs): every name is looked up on disk again.
    void forgetAnswers();
    // Files still arriving (the browser's downloads once the game runs): a name whose file is not there
    // yet but will come resolves to the path it will have, and `isArriving` says so until it is in.
    // The platform that brings them installs the check; by default nothing arrives.
    void setArrivals(std::function<bool(const std::string& path)> arriving);
    bool isArriving(const std::string& path) const;
    // Whole file contents, or nothing when missing or unreadable.
    std::optional<std::string> getContents(const std::string& name) const;

  private:
    friend struct SearchPathsPart;
    FileUtils();
    std::string lookUp(const std::string& name) const;
    bool present(const std::string& path) const;
    std::string mRoot;
    std::vector<std::string> mSearchPaths;
    std::string mLanguage;
    std::string mLanguageFolder; // "" for the first language
    std::function<bool(const std::string&)> mArriving;
    mutable std::mutex mResolvedMutex;
    mutable std::unordered_map<std::string, std::string> mResolved;
};

} // namespace mf
