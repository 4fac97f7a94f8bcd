// Test fixture that runs the real binary headless in a folder of its own and reads what it wrote.
#pragma once
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace mf::test {

struct Outcome {
    int status = -1; // the exit status, or -1 when the process was killed by a signal
    std::string output;
};

class BinaryRun : public ::testing::Test {
  public:
    // Runs `moatfall --headless --assets <generated assets> ARGS` through the shell.
    Outcome run(const std::string& args) { return runCommand(headless() + " " + args); }
    // The binary with the options every headless run takes, to build a command line of one's own.
    static std::string headless() {
        return std::string(MOATFALL_BINARY) + " --headless --assets " + assets();
    }
    // Runs a shell command line, its output (both streams) collected.
    Outcome runCommand(const std::string& commandLine) {
        std::string log = (dir / "output.txt").string();
        std::string cmd = "{ " + commandLine + "; } > " + log + " 2>&1";
        Outcome r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = read(log);
        return r;
    }
    static std::string assets() { return MOATFALL_TEST_ASSETS; }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    nlohmann::json json(const std::string& name) { return nlohmann::json::parse(read(dir / name)); }
    std::string path(const std::string& name) { return (dir / name).string(); }

    // A folder of its own, so that concurrent runs of the suite never share files.
    TempDir tmp{"moatfall-auto"};
    const std::filesystem::path& dir = tmp.path();
};

// How many times `part` appears in `text` (log lines in a run's output).
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A direct child of a dumped node by name, or nullptr.
inline const nlohmann::json* findChild(const nlohmann::json& node, const std::string& name) {
    for (auto& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

} // namespace mf::test
