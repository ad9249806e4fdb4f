// The program's clock readings: exact timings, and each reading failing in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "expected_output.h"

namespace {

// Runs the test program with a substitute clock() preloaded, so that each reading has a known
// value and a chosen one can fail. run_with_clock passes the failing call's number through the
// environment and leaves the variable out when fail_at is empty. One test checks exact timings;
// the parameterised one walks kFailures and checks the message and exit status for each row.
ChildResult run_with_clock(const std::vector<std::string> &args, const std::string &fail_at) {
    std::vector<std::string> env{"LD_PRELOAD=" FAKE_CLOCK_PATH};
    if (!fail_at.empty()) {
        env.push_back("FAKE_CLOCK_FAIL_AT=" + fail_at);
    }
    return run_child(STR_SLICE_TEST_PATH, command_line("str_slice_test", args), env);
}

TEST(Clock, TimingsAreTheDifferencesOfReadings) {
    // Readings 1..6 are begin, good's pre and post, bad's pre and post, end,
    // at 250000 ticks apart with CLOCKS_PER_SEC of 1000000.
    ASSERT_EQ(CLOCKS_PER_SEC, 1000000);
    const ChildResult r = run_with_clock({"-v"}, "");
    // Compared unmasked: each test spans one step of 250000 ticks, and the total is reading 6
    // minus reading 1, 5 * 250000 = 1250000.
    EXPECT_EQ(r.out,
              "PASS good:  (250000 ticks, 0.250 sec)\n"
              "PASS bad:  (250000 ticks, 0.250 sec)\n"
              "\nTotal: 2 tests (1250000 ticks, 1.250 sec), 15 assertions\n"
              "Pass: 2, fail: 0, skip: 0.\n");
    EXPECT_EQ(r.status, 0);
}

struct ClockFailure {
    const char *name;
    std::vector<std::string> args;
    const char *fail_at;
    std::string out;
    int status;
};

const std::string kError = "clock error: greatest_info.";

// A filtered-out test reads no clock, so with only good selected the end reading is call 4, not 6.
// Listing stops after call 1 and a full run after call 6, so failures set at 2 and 7 are not
// reached and those rows exit 0.
const ClockFailure kFailures[] = {
    {"begin", {}, "1", kError + "begin\n", 1},
    {"begin_precedes_help", {"-h"}, "1", kError + "begin\n", 1},
    {"begin_precedes_usage_error", {"-x"}, "1", kError + "begin\n", 1},
    {"first_pre_test", {}, "2", kError + "suite.pre_test\n", 1},
    {"first_post_test", {}, "3", kError + "suite.post_test\n", 1},
    {"second_pre_test", {}, "4", "." + kError + "suite.pre_test\n", 1},
    {"second_post_test", {}, "5", "." + kError + "suite.post_test\n", 1},
    {"end", {}, "6", ".." + kError + "end\n", 1},
    {"after_the_last_reading", {}, "7", ".." + summary_text(2, 15, 2, 0, 0), 0},
    {"filtered_test_takes_no_reading", {"-t", "oo"}, "4", "." + kError + "end\n", 1},
    {"list_takes_only_begin", {"-l"}, "2", "  good\n  bad\n", 0},
    {"verbose_end",
     {"-v"},
     "6",
     "PASS good:  (# ticks, # sec)\nPASS bad:  (# ticks, # sec)\n" + kError + "end\n",
     1},
};

class ClockFails : public testing::TestWithParam<ClockFailure> {};

TEST_P(ClockFails, NamesTheReadingAndExits) {
    const ClockFailure &c = GetParam();
    const ChildResult r = run_with_clock(c.args, c.fail_at);
    EXPECT_EQ(mask_timing(r.out), c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Readings, ClockFails, testing::ValuesIn(kFailures),
                         case_name<ClockFailure>);

}  // namespace
