// Small files outside the assets, opened without waiting and checked at every write.
#include "engine/io/PlainFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mf {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISBLK(mode) || S_ISCHR(mode)) return "a device";
    return "no regular file";
}

std::string cannotWrite(const std::string& path, const std::string& why) {
    return "cannot write '" + path + "': " + why;
}

} // namespace

std::string unwritableKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return ""; // nothing there yet (the open says what else fails)
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) return "";
    return kindOf(st.st_mode);
}

SmallFile readSmallFile(const std::string& path, size_t maxBytes) {
    SmallFile out;
    // Without waiting: a FIFO opened for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        struct stat link;
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            out.fault = "is a link to a file that does not exist";
        else if (error == ELOOP)
            out.fault = "is a loop of links";
        else if (error == ENOENT)
            out.missing = true;
        else
            out.fault = std::string("cannot be read: ") + std::strerror(error);
        return out;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.fault = std::string("is ") + kindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        return out;
    }
    // Read with a limit rather than trusting the size: the file may grow while it is read.
    out.text.resize(maxBytes + 1);
    size_t have = 0;
    while (have < out.text.size()) {
        const ssize_t n = ::read(fd, out.text.data() + have, out.text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.fault = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    out.text.resize(have);
    if (out.fault.empty() && have > maxBytes)
        out.fault = "is larger than " + (maxBytes >= 1024 * 1024 ? std::to_string(maxBytes >> 20) + " MiB"
                                                                 : std::to_string(maxBytes >> 10) + " KiB");
    if (!out.fault.empty()) out.text.clear();
    return out;
}

OutputFile::~OutputFile() {
    close();
}

bool OutputFile::open(const std::string& path, std::string& error) {
    close();
    mPath = path;
    mFault.clear();
    // Without waiting: a FIFO with no reader refuses at once instead of holding the run.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = cannotWrite(path, errno == ENXIO ? "it is a FIFO, not a regular file" : std::strerror(errno));
        return false;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        error = cannotWrite(path, std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
        ::close(fd);
        return false;
    }
    // Writes block as usual from here (a device may take its time).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    mFd = fd;
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (mFd < 0 || !mFault.empty()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(mFd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            mFault = cannotWrite(mPath, n < 0 ? std::strerror(errno) : "nothing was written");
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool OutputFile::close() {
    if (mFd < 0) return mFault.empty();
    // Some file systems report a failed write only when the file is closed.
    if (::close(mFd) != 0 && mFault.empty()) mFault = cannotWrite(mPath, std::strerror(errno));
    mFd = -1;
    return mFault.empty();
}

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    OutputFile out;
    if (!out.open(path, error)) return false;
    if (out.write(bytes) && out.close()) return true;
    error = out.fault();
    return false;
}

} // namespace mf
