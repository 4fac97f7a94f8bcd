// Per-frame wall times written by the loop itself (--frame-times), for measuring dropped frames and
// how long start-up takes until the first screen takes keys.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace mf {

class FrameTimeLog {
  public:
    FrameTimeLog() = default;
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;
    ~FrameTimeLog();
    // Creates the file and writes its header line; false with `error` naming the file when it cannot.
    bool open(const std::string& file, std::string& error);
    bool isOpen() const { return mFile != nullptr; }
    // Seconds on the system's monotonic clock, the one other processes can compare with.
    static double now();
    // One shown frame: the last fixed step it ran, when its work began, how long the steps, the
    // drawing and presenting took, whether a layer took keys at its end, and how much of that the
    // renderer spent presenting (`presentSeconds`: the driver and the display, not the game), and the
    // textured quads it drew.
    void record(uint64_t frame, double start, double end, bool takesKeys, double presentSeconds, int quads);

  private:
    std::FILE* mFile = nullptr;
};

} // namespace mf
