// The same main.cpp linked with wrong routines: each run must report the fault exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "expected_output.h"
#include "source_lines.h"

namespace {

std::string at_line(const std::string &snippet) {
    return "main.cpp:" + std::to_string(line_of(MAIN_CPP_PATH, snippet));
}

std::string good_check(const std::string &expected, const std::string &args) {
    return at_line("CHECK_SLICE(\"" + expected + "\", \"hello world\", " + args + ");");
}

std::string bad_check(const std::string &call) {
    return at_line("ASSERT(" + call + " == NULL);");
}

struct FaultCase {
    const char *name;
    const char *program;
    std::vector<std::string> args;
    std::string out;                 // with timings masked
    const char *wrong_request = "";  // for the one-request routine: WRONG_REQUEST
};

// FAIL lines without their line feed: the verbose form adds the timing first.
const std::string kEmptyRangeFail = "FAIL bad: str_slice(\"hello world\", 0, 0) == NULL (" +
                                    bad_check("str_slice(\"hello world\", 0, 0)") + ")";
const std::string kClampedFail = "FAIL bad: str_slice(\"hello world\", 0, 12) == NULL (" +
                                 bad_check("str_slice(\"hello world\", 0, 12)") + ")";
const std::string kNullWholeFail =
    "FAIL good: ptr != NULL (" + good_check("hello world", "0, 11") + ")";
const std::string kWrongTextReport = "\nExpected: h\n     Got: he\n";
const std::string kWrongTextFail = "FAIL good: (\"h\") != ptr (" + good_check("h", "0, 1") + ")";

// Check k of good fails at its string comparison, after 2k assertions; bad still runs its 7.
std::string good_pinned(unsigned k, const std::string &expected, const std::string &args) {
    return "\nExpected: " + expected + "\n     Got: ?\nF\nFAIL good: (\"" + expected +
           "\") != ptr (" + good_check(expected, args) + ")\n." +
           summary_text(2, 2 * k + 7, 1, 1, 0);
}

// Check k of bad fails after k assertions, good having made its 8.
std::string bad_pinned(unsigned k, const std::string &call) {
    return ".F\nFAIL bad: " + call + " == NULL (" + bad_check(call) + ")\n" +
           summary_text(2, 8 + k, 1, 1, 0);
}

const FaultCase kCases[] = {
    // The one-request routine, wrong on each of the eleven cases in turn: a case
    // rewritten as another request with the same answer no longer fails here.
    {"pinned_good_1",
     FAULTY_ONE_REQUEST_PATH,
     {},
     good_pinned(1, "hello world", "0, 11"),
     "0 11 hello world"},
    {"pinned_good_2",
     FAULTY_ONE_REQUEST_PATH,
     {},
     good_pinned(2, "hello worl", "0, -1"),
     "0 -1 hello world"},
    {"pinned_good_3", FAULTY_ONE_REQUEST_PATH, {}, good_pinned(3, "h", "0, 1"), "0 1 hello world"},
    {"pinned_good_4",
     FAULTY_ONE_REQUEST_PATH,
     {},
     good_pinned(4, "worl", "-5, -1"),
     "-5 -1 hello world"},
    {"pinned_bad_1",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(1, "str_slice(\"hello world\", 0, 0)"),
     "0 0 hello world"},
    {"pinned_bad_2",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(2, "str_slice(\"hello world\", 0, -11)"),
     "0 -11 hello world"},
    {"pinned_bad_3",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(3, "str_slice(NULL, 0, 0)"),
     "0 0 (null)"},
    {"pinned_bad_4", FAULTY_ONE_REQUEST_PATH, {}, bad_pinned(4, "str_slice(\"\", 0, 0)"), "0 0 "},
    {"pinned_bad_5",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(5, "str_slice(\"hello world\", -1, 0)"),
     "-1 0 hello world"},
    {"pinned_bad_6",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(6, "str_slice(\"hello world\", 0, 12)"),
     "0 12 hello world"},
    {"pinned_bad_7",
     FAULTY_ONE_REQUEST_PATH,
     {},
     bad_pinned(7, "str_slice(\"hello world\", 0, -12)"),
     "0 -12 hello world"},
    // Built with a __FILE__ of Windows form: the FAIL line still names main.cpp alone.
    {"backslash_source_path",
     FAULTY_BACKSLASH_PATH_PATH,
     {},
     good_pinned(3, "h", "0, 1"),
     "0 1 hello world"},

    // bad stops at its first check: 8 + 1 assertions.
    {"empty_range",
     FAULTY_EMPTY_RANGE_PATH,
     {},
     ".F\n" + kEmptyRangeFail + "\n" + summary_text(2, 9, 1, 1, 0)},
    {"empty_range_fail_fast",
     FAULTY_EMPTY_RANGE_PATH,
     {"-f"},
     ".F\n" + kEmptyRangeFail + "\n" + summary_text(2, 9, 1, 1, 0)},
    // bad stops at its sixth check: 8 + 6.
    {"clamped_end",
     FAULTY_CLAMPED_END_PATH,
     {},
     ".F\n" + kClampedFail + "\n" + summary_text(2, 14, 1, 1, 0)},
    {"clamped_end_filtered_away",
     FAULTY_CLAMPED_END_PATH,
     {"-t", "good"},
     "." + summary_text(1, 8, 1, 0, 0)},
    // good stops after one assertion; bad still runs.
    {"null_for_whole",
     FAULTY_NULL_WHOLE_PATH,
     {},
     "F\n" + kNullWholeFail + "\n." + summary_text(2, 8, 1, 1, 0)},
    {"null_for_whole_fail_fast",
     FAULTY_NULL_WHOLE_PATH,
     {"-f"},
     "F\n" + kNullWholeFail + "\n" + summary_text(1, 1, 0, 1, 0)},
    {"null_for_whole_verbose",
     FAULTY_NULL_WHOLE_PATH,
     {"-v"},
     kNullWholeFail + " (# ticks, # sec)\nPASS bad:  (# ticks, # sec)\n" +
         summary_text(2, 8, 1, 1, 0)},
    // good stops at the string comparison of its third check: 2 * 3 assertions.
    {"wrong_text",
     FAULTY_WRONG_TEXT_PATH,
     {},
     kWrongTextReport + "F\n" + kWrongTextFail + "\n." + summary_text(2, 13, 1, 1, 0)},
    {"wrong_text_fail_fast",
     FAULTY_WRONG_TEXT_PATH,
     {"-f"},
     kWrongTextReport + "F\n" + kWrongTextFail + "\n" + summary_text(1, 6, 0, 1, 0)},
    {"wrong_text_verbose_fail_fast",
     FAULTY_WRONG_TEXT_PATH,
     {"-v", "-f"},
     kWrongTextReport + kWrongTextFail + " (# ticks, # sec)\n" + summary_text(1, 6, 0, 1, 0)},
};

class FaultyRoutine : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyRoutine, ReportsTheFaultExactly) {
    const FaultCase &c = GetParam();

    // A wrong non-NULL result inside bad's `ASSERT(str_slice(...) == NULL)` cannot
    // be freed; under LeakSanitizer that lost block would end the run early.
    const bool fails_in_bad = c.out.find("FAIL bad:") != std::string::npos;
    std::vector<std::string> env{std::string("WRONG_REQUEST=") + c.wrong_request};
    if (fails_in_bad) {
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const ChildResult r = run_child(c.program, command_line("str_slice_test", c.args), env);

    EXPECT_EQ(mask_timing(r.out), c.out);
    const bool any_failed = c.out.find("FAIL ") != std::string::npos;
    EXPECT_EQ(r.status, any_failed ? 1 : 0);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyRoutine, testing::ValuesIn(kCases), case_name<FaultCase>);

// The remapped builds really hold the folders their FAIL lines leave out.
TEST(RemappedSource, ProgramsHoldTheRemappedPath) {
    const std::pair<const char *, std::string> kRemapped[] = {
        {FAULTY_NULL_WHOLE_PATH, "elsewhere/deeper/main.cpp"},
        {FAULTY_BACKSLASH_PATH_PATH, "C:\\work\\deeper\\main.cpp"},
    };
    for (const auto &[program, path] : kRemapped) {
        std::ifstream in(program, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_NE(bytes.find(path + '\0'), std::string::npos) << program << " lacks " << path;
    }
}

}  // namespace
