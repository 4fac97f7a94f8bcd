// Asset lookup through the search paths under the assets root, and whole-file reads.
#include "engine/io/FileUtils.h"

#include "engine/core/EngineState.h"
#include "engine/io/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace mf {

namespace {

// Turns asset names into full paths and reads whole files. Reads go through fullPathForFilename,
// which answers from a cache and calls lookUp on a miss. The root, search paths and language are
// joined only during a lookup, so they may be set in any order; each setter clears the cache under
// the mutex that guards it.
bool isAbsolute(const std::string& p) {
    return !p.empty() && p.front() == '/';
}

// Joins a folder and a name with exactly one separator; an empty folder leaves the name alone.
std::string join(const std::string& dir, const std::string& name) {
    // Adding a separator here would turn a relative name into an absolute one.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool isRegularFile(const std::string& p) {
    // With an error code the check reports false for a path it cannot examine instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

} // namespace

// The root itself ("") is the first search path, so the game's "csb/" comes after it.
FileUtils::FileUtils() : mSearchPaths{""} {
    const auto& languages = gameLanguages();
    if (!languages.empty()) mLanguage = languages.front().code;
}

struct SearchPathsPart : EnginePart {
    // Plain new, because the constructor is private and make_unique is no friend.
    std::unique_ptr<FileUtils> files{new FileUtils()};
};

std::unique_ptr<EnginePart> makeSearchPathsPart() {
    return std::make_unique<SearchPathsPart>();
}

FileUtils& FileUtils::getInstance() {
    return *EngineState::get<SearchPathsPart>(EngineState::Part::SearchPaths).files;
}

void FileUtils::setAssetsRoot(const std::string& dir) {
    std::lock_guard lock(mResolvedMutex);
    mRoot = dir;
    mResolved.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string p = path;
    // lookUp appends names directly, so "csb" is stored as "csb/". An empty path stays empty, as
    // "/" would count as absolute.
    if (!p.empty() && p.back() != '/') p += '/';
    std::lock_guard lock(mResolvedMutex);
    mSearchPaths.push_back(p);
    mResolved.clear();
}

void FileUtils::setLanguage(const std::string& code) {
    const auto& languages = gameLanguages();
    const bool first = languages.empty() || languages.front().code == code;
    std::lock_guard lock(mResolvedMutex);
    mLanguage = code;
    // For example, "de" gives "lang/de/" unless it is the first language.
    mLanguageFolder = first || code.empty() ? "" : "lang/" + code + "/";
    mResolved.clear();
}

void FileUtils::forgetAnswers() {
    std::lock_guard lock(mResolvedMutex);
    mResolved.clear();
}

void FileUtils::setArrivals(std::function<bool(const std::string& path)> arriving) {
    std::lock_guard lock(mResolvedMutex);
    mArriving = std::move(arriving);
    mResolved.clear();
}

bool FileUtils::isArriving(const std::string& path) const {
    std::lock_guard lock(mResolvedMutex);
    return mArriving && !path.empty() && mArriving(path);
}

// Under the lock: there, or on its way.
bool FileUtils::present(const std::string& path) const {
    return isRegularFile(path) || (mArriving && mArriving(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Held through the disk lookup too, since lookUp reads the settings without locking. The path
    // is returned as a copy, so a later clear cannot invalidate it.
    std::lock_guard lock(mResolvedMutex);
    auto it = mResolved.find(name);
    if (it == mResolved.end()) it = mResolved.emplace(name, lookUp(name)).first;
    return it->second;
}

std::string FileUtils::lookUp(const std::string& name) const {
    if (isAbsolute(name)) return present(name) ? name : std::string();
    if (!mLanguageFolder.empty())
        for (const auto& sp : mSearchPaths) {
            if (isAbsolute(sp)) continue;
            std::string candidate = join(mRoot, mLanguageFolder + sp + name);
            if (present(candidate)) return candidate;
        }
    for (const auto& sp : mSearchPaths) {
        std::string candidate = isAbsolute(sp) ? sp + name : join(mRoot, sp + name);
        if (present(candidate)) return candidate;
    }
    std::string direct = join(mRoot, name);
    return present(direct) ? direct : std::string();
}

std::optional<std::string> FileUtils::getContents(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        log("cannot read %s: %s", full.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    // In one read of the file's size where it has one: the browser build's C++ library copies a
    // stream buffer into another a character at a time (a sound effect's first play took a millisecond).
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<size_t>(in.gcount()));
        in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    }
    if (in) {
        std::ostringstream rest; // whatever is there beyond the size it had (or all of a file of none)
        rest << in.rdbuf();
        bytes += std::move(rest).str();
    }
    if (in.bad()) {
        log("cannot read %s: read error", full.c_str());
        return std::nullopt;
    }
    return bytes;
}

} // namespace mf
