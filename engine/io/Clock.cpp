// Local calendar time from the standard library, or a fixed moment for tests and --now (read in
// ClockParse.cpp).
#include "engine/io/Clock.h"

#include "engine/core/EngineState.h"

#include <ctime>

namespace mf {

namespace {

struct ClockPart : EnginePart {
    std::optional<LocalTime> fixed;
};

std::optional<LocalTime>& fixedTime() {
    return EngineState::get<ClockPart>(EngineState::Part::Clock).fixed;
}

} // namespace

std::unique_ptr<EnginePart> makeClockPart() {
    return std::make_unique<ClockPart>();
}

LocalTime Clock::now() {
    if (fixedTime()) return *fixedTime();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return LocalTime{};
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

void Clock::fix(const LocalTime& t) {
    fixedTime() = t;
}

void Clock::unfix() {
    fixedTime().reset();
}

} // namespace mf
