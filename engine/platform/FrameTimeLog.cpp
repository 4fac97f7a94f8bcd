// The --frame-times file: a header, then "FRAME START_S WORK_MS KEYS PRESENT_MS QUADS" per shown
// frame.
#include "engine/platform/FrameTimeLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace mf {

FrameTimeLog::~FrameTimeLog() {
    if (mFile) std::fclose(mFile);
}

bool FrameTimeLog::open(const std::string& file, std::string& error) {
    mFile = std::fopen(file.c_str(), "w");
    if (!mFile) {
        error = "option --frame-times: cannot write '" + file + "': " + std::strerror(errno);
        return false;
    }
    std::fputs("# frame start_s work_ms keys present_ms quads\n", mFile);
    return true;
}

double FrameTimeLog::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FrameTimeLog::record(uint64_t frame, double start, double end, bool takesKeys, double presentSeconds,
                          int quads) {
    if (!mFile) return;
    std::fprintf(mFile, "%llu %.6f %.3f %d %.3f %d\n", static_cast<unsigned long long>(frame), start,
                 (end - start) * 1000.0, takesKeys ? 1 : 0, presentSeconds * 1000.0, quads);
    // Flushed per line, so a run that is killed still leaves every frame it showed.
    std::fflush(mFile);
}

} // namespace mf
