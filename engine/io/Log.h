// The debug log: plain lines to stderr (and to a capture sink in tests). No levels.
#pragma once
#include <functional>
#include <string>

namespace mf {

// printf-style; one line per call, a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// Tests may capture lines; pass an empty function to restore stderr.
void setLogSink(std::function<void(const std::string&)> sink);
// Logs a line only the first time this key is seen in the process (missing pictures, ...).
void logOnce(const std::string& key, const std::string& line);

} // namespace mf
