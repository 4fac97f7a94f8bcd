// The debug log: one plain line per call to stderr, or to the sink a test installed.
#include "engine/io/Log.h"

#include "engine/core/EngineState.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace mf {

namespace {

// Texture-decoding threads may log too, so the sink and the once-set are guarded.
// The sink is the program's (a test's, a tool's): it stays installed across resets of the engine.
struct Sink {
    std::mutex mutex;
    std::shared_ptr<const std::function<void(const std::string&)>> sink;
};

Sink& installed() {
    static Sink s;
    return s;
}

// What was logged once already: the engine's, so a reset logs it again.
struct LogState : EnginePart {
    std::mutex mutex;
    std::set<std::string> seen;
};

LogState& state() {
    return EngineState::get<LogState>(EngineState::Part::Log);
}

} // namespace

std::unique_ptr<EnginePart> makeLogPart() {
    return std::make_unique<LogState>();
}

void logLine(const std::string& text) {
    // A line is a line: a trailing newline in the text must not make an empty one.
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    auto& s = installed();
    std::shared_ptr<const std::function<void(const std::string&)>> sink;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        if (!sink) {
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            return;
        }
    }
    // Called outside the lock so that a sink may itself log without deadlocking.
    (*sink)(line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    logLine(text);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    auto& s = installed();
    std::lock_guard lock(s.mutex);
    if (sink)
        s.sink = std::make_shared<const std::function<void(const std::string&)>>(std::move(sink));
    else
        s.sink.reset();
}

void logOnce(const std::string& key, const std::string& line) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.seen.insert(key).second) return;
    }
    logLine(line);
}

} // namespace mf
