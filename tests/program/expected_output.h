// The runner's fixed texts, built the way the program must print them.
#ifndef EXPECTED_OUTPUT_H
#define EXPECTED_OUTPUT_H

#include <string>

// Builds the usage text and the closing summary as whole strings for exact comparison; the program
// name is a parameter because usage repeats the name the child was started under.
inline std::string usage_text(const std::string &program) {
    return "Usage: " + program +
           " [-hlfv] [-s SUITE] [-t TEST]\n"
           "  -h        print this Help\n"
           "  -l        List suites and their tests, then exit\n"
           "  -f        Stop runner after first failure\n"
           "  -v        Verbose output\n"
           "  -s SUITE  only run suites containing string SUITE\n"
           "  -t TEST   only run tests containing string TEST\n";
}

// The summary as mask_timing leaves it.
inline std::string summary_text(unsigned tests, unsigned assertions, unsigned passed,
                                unsigned failed, unsigned skipped) {
    // A noun is singular only for a count of exactly 1: (1, 8, 1, 0, 0) gives "1 test" and "8
    // assertions", and 0 gives "0 tests".
    return "\nTotal: " + std::to_string(tests) + " test" + (tests == 1 ? "" : "s") +
           " (# ticks, # sec), " + std::to_string(assertions) + " assertion" +
           (assertions == 1 ? "" : "s") + "\nPass: " + std::to_string(passed) +
           ", fail: " + std::to_string(failed) + ", skip: " + std::to_string(skipped) + ".\n";
}

#endif
