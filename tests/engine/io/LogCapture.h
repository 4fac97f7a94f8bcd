// Test helper: collects the debug log's lines while alive, then gives stderr back.
// Read lines() only once the code under test has stopped logging.
#pragma once
#include "engine/io/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace mf::test {

class LogCapture {
  public:
    LogCapture() {
        setLogSink([this](const std::string& line) {
            std::lock_guard lock(mMutex);
            mLines.push_back(line);
        });
    }
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return mLines; }

  private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

} // namespace mf::test
