// Small files read and written outside the assets (settings, key scripts, the run's outputs): none is
// ever opened in a way that can wait, and every fault names the file and the reason.
#pragma once
#include <string>
#include <string_view>

namespace mf {

// What a path holds that no output may be written to (a FIFO would wait for a reader for ever, a
// folder or socket takes no bytes), as "a FIFO"; "" for a regular file, a character device such as
// /dev/null, or nothing yet.
std::string unwritableKind(const std::string& path);

// A small file read whole. `missing` is true (and the fault empty) only when there is no file and no
// link at the path; a link to nothing, a link loop, a FIFO, a device, a folder, a file larger than
// `maxBytes` or a read error each give `fault` ("is a FIFO, not a regular file").
struct SmallFile {
    bool missing = false;
    std::string fault;
    std::string text;
};
SmallFile readSmallFile(const std::string& path, size_t maxBytes);

// An output written as it goes (one line per frame or event). After the first failed write nothing
// more is tried and `fault` says why, once.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
    // Creates or empties the file; false with `error` ("cannot write 'F': reason") when it cannot.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return mFd >= 0; }
    // Appends the bytes at once (no buffer: a killed run keeps every line); false once a write failed.
    bool write(std::string_view bytes);
    // "cannot write 'F': reason" after a failed write; "" while every write went through.
    const std::string& fault() const { return mFault; }
    const std::string& path() const { return mPath; }
    // Closes the file; false (with `fault`) when the last bytes could not be kept.
    bool close();

  private:
    int mFd = -1;
    std::string mPath;
    std::string mFault;
};

// Writes a whole output file; false with `error` ("cannot write 'F': reason") when any of it failed.
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace mf
