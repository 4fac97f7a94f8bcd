// Per-frame wall times written by the loop itself (--frame-times), for measuring dropped frames and
// how long start-up takes until the first screen takes keys.
#pragma once
#include "engine/io/PlainFiles.h"

#include <cstdint>
#include <string>

namespace mf {

class FrameTimeLog {
  public:
    FrameTimeLog() = default;
    // Creates the file and writes its header line; false with `error` naming the file when it cannot.
    bool open(const std::string& file, std::string& error);
    bool isOpen() const { return mFile.isOpen(); }
    // "cannot write 'F': reason" once a line could not be written (none is tried after it); "" before.
    const std::string& fault() const { return mFile.fault(); }
    // Seconds on the system's monotonic clock, the one other processes can compare with.
    static double now();
    // One shown frame: the last fixed step it ran, when its work began, how long the steps, the
    // drawing and presenting took, whether a layer took keys at its end, and how much of that the
    // renderer spent presenting (`presentSeconds`: the driver and the display, not the game), and the
    // textured quads it drew.
    void record(uint64_t frame, double start, double end, bool takesKeys, double presentSeconds, int quads);

  private:
    OutputFile mFile;
};

} // namespace mf
