/*
 * Builds argument vectors with the program name first, and masks tick counts and times so that
 * outputs differing only in timing compare equal.
 */
#include "child_process.h"

#include <regex>

std::vector<std::string> command_line(const std::string &program,
                                      const std::vector<std::string> &args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string mask_timing(const std::string &output) {
    static const std::regex timing(R"( \(\d+ ticks, \d+\.\d{3} sec\))");
    return std::regex_replace(output, timing, " (# ticks, # sec)");
}
