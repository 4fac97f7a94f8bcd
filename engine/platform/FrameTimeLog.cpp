// The --frame-times file: a header, then "FRAME START_S WORK_MS KEYS PRESENT_MS QUADS" per shown
// frame.
#include "engine/platform/FrameTimeLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace mf {

bool FrameTimeLog::open(const std::string& file, std::string& error) {
    if (!mFile.open(file, error) || !mFile.write("# frame start_s work_ms keys present_ms quads\n")) {
        error = "option --frame-times: " + (error.empty() ? mFile.fault() : error);
        return false;
    }
    return true;
}

double FrameTimeLog::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FrameTimeLog::record(uint64_t frame, double start, double end, bool takesKeys, double presentSeconds,
                          int quads) {
    if (!mFile.isOpen()) return;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%llu %.6f %.3f %d %.3f %d\n",
                                static_cast<unsigned long long>(frame), start, (end - start) * 1000.0,
                                takesKeys ? 1 : 0, presentSeconds * 1000.0, quads);
    // Written per line, so a run that is killed still leaves every frame it showed.
    if (n > 0) mFile.write(std::string_view(line, std::min<size_t>(size_t(n), sizeof line - 1)));
}

} // namespace mf
