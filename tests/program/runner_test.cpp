// Runner behaviour beyond the real program's two tests, through runner_probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "expected_output.h"
#include "source_lines.h"

namespace {

// Starts the probe program with a scenario named in its environment and compares the progress
// marks, FAIL lines, summary and exit status it produces. Expected locations come from probe_line,
// which looks up marker comments in the probe's source, so they follow the code when its lines
// move. Timings are masked, except in the flush test, whose run ends before any are printed.
ChildResult probe(const std::string &scenario, const std::vector<std::string> &args = {}) {
    return run_child(RUNNER_PROBE_PATH, command_line("runner_probe", args),
                     {"RUNNER_PROBE=" + scenario});
}

std::string probe_line(const std::string &snippet) {
    return "runner_probe.cpp:" + std::to_string(line_of(RUNNER_PROBE_SOURCE, snippet));
}

TEST(Runner, StartsANewProgressLineAfterEvery72Tests) {
    const ChildResult r = probe("wrap");
    // 150 tests make 72 + 72 + 6 dots; the line feed after the last 6 is the one that opens the
    // summary.
    const std::string dots72(72, '.');
    EXPECT_EQ(mask_timing(r.out), dots72 + "\n" + dots72 + "\n" + std::string(6, '.') +
                                      summary_text(150, 150, 150, 0, 0));
    EXPECT_EQ(r.status, 0);
}

TEST(Runner, AFailureEndsTheProgressLine) {
    const ChildResult r = probe("wrap_after_failure");
    // The failure restarts the count: 70 dots and an F leave the line short, yet the next 72 skips
    // still fill a whole line and the 73rd starts another. FAIL() and SKIP() add no assertions, so
    // 144 tests make only 70.
    EXPECT_EQ(mask_timing(r.out), std::string(70, '.') + "F\nFAIL fails_plainly:  (" +
                                      probe_line("probe: FAIL()") + ")\n" + std::string(72, 's') +
                                      "\ns" + summary_text(144, 70, 70, 1, 73));
    EXPECT_EQ(r.status, 1);
}

TEST(Runner, VerboseProgressLinesDoNotWrap) {
    const ChildResult r = probe("wrap", {"-v"});
    std::string expected;
    for (int i = 0; i < 150; i++) {
        expected += "PASS passes:  (# ticks, # sec)\n";
    }
    EXPECT_EQ(mask_timing(r.out), expected + summary_text(150, 150, 150, 0, 0));
}

// Pass, skip and fail, including a failure that recorded nothing.
TEST(Runner, CountsResultsBySign) {
    const ChildResult r = probe("results");
    // Three of the six tests make one assertion each, a failed comparison included. The test that
    // returns a bare negative value has no file or line to show, hence "(:0)".
    EXPECT_EQ(mask_timing(r.out),
              ".s"
              "F\nFAIL returns_negative:  (:0)\n"
              "F\nFAIL fails_plainly:  (" +
                  probe_line("probe: FAIL()") +
                  ")\n"
                  "\nExpected: text\n     Got: (null)\n"
                  "F\nFAIL compares_with_null: \"text\" != missing (" +
                  probe_line("probe: null string") + ")\n" + "." + summary_text(6, 3, 2, 3, 1));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST(Runner, VerboseLinesForEveryResult) {
    const ChildResult r = probe("results", {"-v"});
    EXPECT_EQ(mask_timing(r.out),
              "PASS passes:  (# ticks, # sec)\n"
              "SKIP skips:  (# ticks, # sec)\n"
              "FAIL returns_negative:  (:0) (# ticks, # sec)\n"
              "FAIL fails_plainly:  (" +
                  probe_line("probe: FAIL()") +
                  ") (# ticks, # sec)\n"
                  "\nExpected: text\n     Got: (null)\n"
                  "FAIL compares_with_null: \"text\" != missing (" +
                  probe_line("probe: null string") + ") (# ticks, # sec)\n" +
                  "PASS passes_after_failed_check:  (# ticks, # sec)\n" +
                  summary_text(6, 3, 2, 3, 1));
}

TEST(Runner, FailFastStopsAfterTheFirstFailure) {
    // A skip does not stop the run: the third test is the first to fail, so three of the six are
    // counted.
    const ChildResult r = probe("results", {"-f"});
    EXPECT_EQ(mask_timing(r.out),
              ".sF\nFAIL returns_negative:  (:0)\n" + summary_text(3, 1, 1, 1, 1));
    EXPECT_EQ(r.status, 1);
}

TEST(Runner, OnlySkipsStillSucceed) {
    // The exit status depends on failures alone, so a run without a single pass still returns 0.
    const ChildResult r = probe("results", {"-t", "skips"});
    EXPECT_EQ(mask_timing(r.out), "s" + summary_text(1, 0, 0, 0, 1));
    EXPECT_EQ(r.status, 0);
}

TEST(Runner, FlushesAfterEveryTest) {
    // The second test ends the process without flushing; the first one's
    // progress must already be out of the buffer.
    const ChildResult r = probe("flush");
    EXPECT_EQ(r.out, ".");
    // Status 3 is the second test's own exit code, which proves the run got past the first.
    EXPECT_EQ(r.status, 3);
}

}  // namespace
