// Test helper: a fresh temporary folder with the store pointed at a file inside it, removed afterwards.
#pragma once
#include "engine/io/KeyValueStore.h"
#include "tests/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mf::test {

class TempStore {
  public:
    TempStore() : mFile((mDir / "moatfall.db").string()) { KeyValueStore::setPath(mFile); }
    ~TempStore() { KeyValueStore::resetInstance(); } // before the folder goes
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::filesystem::path& dir() const { return mDir.path(); }
    const std::string& file() const { return mFile; }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened reads as "", the same as an empty one.
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    TempDir mDir{"moatfall-store"};
    std::string mFile;
};

} // namespace mf::test
