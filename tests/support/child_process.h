// Runs a program as a child process and captures everything it says.
#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <string>
#include <vector>

struct ChildResult {
    std::string out;
    std::string err;
    int status;  // the exit status, or 128 + the signal that ended the child
};

// `args` is the whole argument vector, argv[0] included, so output that echoes
// the program name does not depend on where the binary lives. `extra_env`
// entries ("NAME=value") are added to this process's environment, replacing
// any inherited entry of the same name.
ChildResult run_child(const std::string &path, const std::vector<std::string> &args,
                      const std::vector<std::string> &extra_env = {});

// The argument vector `program args...`, for run_child.
std::vector<std::string> command_line(const std::string &program,
                                      const std::vector<std::string> &args);

// Replaces every " (N ticks, S sec)" with " (# ticks, # sec)".
std::string mask_timing(const std::string &output);

#endif
