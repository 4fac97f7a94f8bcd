// The debug log: one line per call, printf formatting, the capture sink and once-only lines.
#include "engine/io/Log.h"
#include "tests/engine/io/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Logs through LogCapture or a sink of its own and compares the exact lines received. A sink takes
// the place of stderr until an empty one is set, which LogCapture does in its destructor, so each
// capture ends with its test.
TEST(LogTest, FormatsOneLinePerCall) {
    mf::test::LogCapture cap;
    mf::log(" ----- mMaxMonsterAmount ---- %d ---- mRandomProduct = %d ---- ", 12, 3);
    mf::log("%s", "ends with a newline\n");
    mf::log("%s", std::string(5000, 'x').c_str()); // longer than any fixed buffer
    mf::logLine("plain");
    ASSERT_EQ(cap.lines().size(), 4u);
    EXPECT_EQ(cap.lines()[0], " ----- mMaxMonsterAmount ---- 12 ---- mRandomProduct = 3 ---- ");
    EXPECT_EQ(cap.lines()[1], "ends with a newline");
    EXPECT_EQ(cap.lines()[2], std::string(5000, 'x'));
    EXPECT_EQ(cap.lines()[3], "plain");
}

TEST(LogTest, LogOnceLogsAKeyOnlyTheFirstTime) {
    mf::test::LogCapture cap;
    mf::logOnce("LogTest-missing-a.png", "missing picture a.png");
    mf::logOnce("LogTest-missing-a.png", "missing picture a.png");
    mf::logOnce("LogTest-missing-b.png", "missing picture b.png");
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"missing picture a.png", "missing picture b.png"}));
}

TEST(LogTest, ClearingTheSinkStopsTheCapture) {
    std::vector<std::string> got;
    // The sink holds a reference to got, so it has to be cleared before got goes away.
    mf::setLogSink([&](const std::string& l) { got.push_back(l); });
    mf::log("captured");
    mf::setLogSink({});
    // Begins only after the sink is cleared; GetCapturedStderr below ends it and returns the text,
    // newline included.
    testing::internal::CaptureStderr();
    mf::log("to stderr %d", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 7\n");
    EXPECT_EQ(got, std::vector<std::string>{"captured"});
}

} // namespace
