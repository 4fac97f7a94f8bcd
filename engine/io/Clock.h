// The local-time clock, which tests and the automation can fix to a given moment.
#pragma once
#include <optional>
#include <string>

namespace mf {

struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
};

class Clock {
  public:
    // The current local calendar time, or the fixed one.
    static LocalTime now();
    static void fix(const LocalTime& t);
    static void unfix();
    // Parses "YYYY-MM-DD HH:MM"; nothing when malformed or out of range.
    static std::optional<LocalTime> parse(const std::string& text);
};

} // namespace mf
