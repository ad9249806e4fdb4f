// The program's whole outward behaviour for the command lines that matter.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "expected_output.h"

namespace {

// Runs the test program once per command line and compares its masked output, error output and
// exit status in full. The shared texts below hold outcomes that several rows expect, kCases pairs
// them with arguments, and ProgramOutput runs each row. The extra tests cover what a row cannot
// express: another program name, long runs of one flag, and the timing numbers that masking
// removes.
const std::string kProgram = "str_slice_test";

struct CliCase {
    const char *name;
    std::vector<std::string> args;  // after the program name
    std::string out;                // with timings masked
    int status;
};

// One dot per passing test; good makes 8 assertions and bad 7, hence 15.
const std::string kBoth = ".." + summary_text(2, 15, 2, 0, 0);
const std::string kGoodOnly = "." + summary_text(1, 8, 1, 0, 0);
const std::string kBadOnly = "." + summary_text(1, 7, 1, 0, 0);
// A filter that matches no test still prints a summary, all zeros, and exits 0.
const std::string kNone = summary_text(0, 0, 0, 0, 0);
const std::string kList = "  good\n  bad\n";
const std::string kVerbose =
    "PASS good:  (# ticks, # sec)\nPASS bad:  (# ticks, # sec)\n" + summary_text(2, 15, 2, 0, 0);
const std::string kUsage = usage_text(kProgram);

std::string unknown(const std::string &arg) {
    return "Unknown argument '" + arg + "'\n" + kUsage;
}

// Arguments are taken left to right, and the first -h, unknown argument or missing value decides
// the outcome: "-h -x" exits 0, "-x -h" exits 1. Only the first two characters of an option count,
// so -help is -h but --help is --, which ends parsing. Listing waits until parsing is done, so an
// unknown argument after -l still fails. The filter "od" must be tried again at the second o of
// "good", as the first is followed by another o.
const CliCase kCases[] = {
    {"no_arguments", {}, kBoth, 0},
    {"list", {"-l"}, kList, 0},
    {"list_ignores_filter", {"-l", "-t", "good"}, kList, 0},
    {"list_ignores_verbosity", {"-v", "-l"}, kList, 0},
    {"filter_substring", {"-t", "oo"}, kGoodOnly, 0},
    {"filter_other_test", {"-t", "ad"}, kBadOnly, 0},
    {"filter_single_char", {"-t", "o"}, kGoodOnly, 0},
    {"filter_matching_both", {"-t", "d"}, kBoth, 0},
    {"filter_retried_at_each_first_char", {"-t", "od"}, kGoodOnly, 0},
    {"filter_whole_name", {"-t", "good"}, kGoodOnly, 0},
    {"filter_longer_than_name", {"-t", "goods"}, kNone, 0},
    {"filter_case_sensitive", {"-t", "GOOD"}, kNone, 0},
    {"filter_empty_matches_nothing", {"-t", ""}, kNone, 0},
    {"later_filter_wins", {"-t", "oo", "-t", "ba"}, kBadOnly, 0},
    {"filter_takes_option_like_value", {"-t", "-v"}, kNone, 0},
    {"long_t_still_takes_value", {"-tfoo", "oo"}, kGoodOnly, 0},
    {"suite_filter_changes_nothing", {"-s", "nothing-matches"}, kBoth, 0},
    {"fail_fast_without_failure", {"-f"}, kBoth, 0},
    {"verbose", {"-v"}, kVerbose, 0},
    {"verbose_by_first_two_chars", {"-verbose"}, kVerbose, 0},
    {"double_dash_stops_parsing", {"--", "-x", "-h", ""}, kBoth, 0},
    {"double_dash_help_is_double_dash", {"--help"}, kBoth, 0},
    {"help", {"-h"}, kUsage, 0},
    {"help_by_first_two_chars", {"-help"}, kUsage, 0},
    {"help_before_unknown", {"-h", "-x"}, kUsage, 0},
    {"help_after_options", {"-v", "-t", "oo", "-h"}, kUsage, 0},
    {"unknown", {"-x"}, unknown("-x"), 1},
    {"unknown_before_help", {"-x", "-h"}, unknown("-x"), 1},
    {"unknown_after_valid", {"-v", "-l", "-x"}, unknown("-x"), 1},
    {"lone_dash", {"-"}, unknown("-"), 1},
    {"empty_argument", {""}, unknown(""), 1},
    {"no_leading_dash", {"v"}, unknown("v"), 1},
    {"filter_without_value", {"-t"}, kUsage, 1},
    {"suite_without_value", {"-s"}, kUsage, 1},
    {"value_missing_after_options", {"-v", "-f", "-t"}, kUsage, 1},
};

class ProgramOutput : public testing::TestWithParam<CliCase> {};

TEST_P(ProgramOutput, PrintsExactlyAndExits) {
    const CliCase &c = GetParam();
    const ChildResult r = run_child(STR_SLICE_TEST_PATH, command_line(kProgram, c.args));

    EXPECT_EQ(mask_timing(r.out), c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramOutput, testing::ValuesIn(kCases),
                         case_name<CliCase>);

TEST(ProgramOutputExtra, UsageNamesTheProgramAsInvoked) {
    // This list is the whole argv: the path picks the executable, while the first element sets the
    // name that usage prints.
    const ChildResult r = run_child(STR_SLICE_TEST_PATH, {"./some dir/prog", "-h"});
    EXPECT_EQ(r.out, usage_text("./some dir/prog"));
    EXPECT_EQ(r.status, 0);
}

// An 8-bit counter would read 256 as 0 but 257 as 1, which still looks verbose, so counts on both
// sides of the wrap are run.
TEST(ProgramOutputExtra, ManyVerboseFlagsStayVerbose) {
    // A narrow verbosity counter would wrap back to quiet at 256.
    for (size_t count : {255u, 256u, 257u, 1000u}) {
        const std::vector<std::string> flags(count, "-v");
        const ChildResult r = run_child(STR_SLICE_TEST_PATH, command_line(kProgram, flags));
        EXPECT_EQ(mask_timing(r.out), kVerbose) << count << " times -v";
        EXPECT_EQ(r.status, 0);
    }
}

TEST(ProgramOutputExtra, TimingIsWellFormed) {
    // The mask hides the numbers; here their form and agreement are checked.
    const ChildResult r = run_child(STR_SLICE_TEST_PATH, {kProgram, "-v"});
    unsigned long ticks = 0;
    double seconds = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "PASS good:  (%lu ticks, %lf sec)", &ticks, &seconds), 2)
        << r.out;
    // Seconds are printed to three decimals, so rounding may move them by up to half of the last
    // digit: 1234 ticks at 1000000 per second print as 0.001, off by 0.000234.
    EXPECT_NEAR(seconds, static_cast<double>(ticks) / CLOCKS_PER_SEC, 0.0005);
}

}  // namespace
