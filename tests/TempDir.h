// Test helper: a folder of the test's own under the system's temporary folder, its name made unique by
// the system (so concurrent runs of the suite never share one), removed with all it holds at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mf::test {

class TempDir {
  public:
    // `prefix` names the folder for a person looking into the temporary folder ("moatfall-gift").
    explicit TempDir(const std::string& prefix = "moatfall") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder like " + tmpl);
        mPath = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

  private:
    std::filesystem::path mPath;
};

} // namespace mf::test
