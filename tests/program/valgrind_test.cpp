// The program's runs under memcheck: no error, no byte left allocated, and the
// same output and status as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace {

const std::vector<std::vector<std::string>> kCommandLines = {
    {}, {"-v"}, {"-l"}, {"-f"}, {"-t", "oo"}, {"-h"}, {"-x"},
};

TEST(Memcheck, CleanForEveryCommandLine) {
    for (const std::vector<std::string> &args : kCommandLines) {
        // Valgrind hands the program its path as argv[0]; so does the direct run.
        const std::vector<std::string> plain = command_line(STR_SLICE_TEST_PATH, args);
        std::vector<std::string> checked{"valgrind",
                                         "--quiet",
                                         "--error-exitcode=99",
                                         "--leak-check=full",
                                         "--show-leak-kinds=all",
                                         "--errors-for-leak-kinds=all"};
        checked.insert(checked.end(), plain.begin(), plain.end());

        const ChildResult direct = run_child(STR_SLICE_TEST_PATH, plain);
        const ChildResult under = run_child(VALGRIND_PATH, checked);

        const std::string line = testing::PrintToString(args);
        EXPECT_EQ(under.err, "") << line;
        EXPECT_EQ(under.status, direct.status) << line;
        EXPECT_EQ(mask_timing(under.out), mask_timing(direct.out)) << line;
    }
}

}  // namespace
