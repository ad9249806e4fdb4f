/*
 * Starts a program with fork and execve and gathers its output through two pipes, one for stdout
 * and one for stderr. run_child settles the environment, the argument vector and the file to
 * execute, then forks. The parent reads both pipes to their end before it waits for the exit
 * status, since a child blocked on a full pipe would not exit.
 */
#include "child_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace {

// The pointers lead into `strings`, which must outlive the result and stay unchanged; execve needs
// the closing null.
std::vector<char *> c_strings(std::vector<std::string> &strings) {
    std::vector<char *> out;
    out.reserve(strings.size() + 1);
    for (std::string &s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// Reads both pipes to their end together, so neither can fill up and stall the child.
void drain(int out_fd, int err_fd, std::string &out, std::string &err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string *sinks[2] = {&out, &err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; i++) {
            // A hang-up also leads to a read, since data may still be waiting; the end shows as a
            // read of 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the finished pipe drops out while the other
                // is still read.
                fds[i].fd = -1;
                open_count--;
            }
        }
    }
}

// Under qemu-user, which cannot start another target program by itself, the
// child is started as the emulator's: `qemu -0 ARGV0 [options] PATH ARGS...`.
std::vector<std::string> emulated(const std::string &path, const std::vector<std::string> &args) {
    std::vector<std::string> out;
    std::string word;
    std::istringstream words(STR_SLICE_TEST_EMULATOR);
    while (words >> word) {
        out.push_back(word);
    }
    if (out.empty()) {
        return args;
    }
    // With the emulator `/q -s 9`, path `/b/t` and args {t, x}, the result is `/q -0 t -s 9 /b/t
    // x`.
    out.insert(out.begin() + 1, {"-0", args.empty() ? path : args[0]});
    out.push_back(path);
    out.insert(out.end(), args.empty() ? args.end() : args.begin() + 1, args.end());
    return out;
}

}  // namespace

ChildResult run_child(const std::string &path, const std::vector<std::string> &args,
                      const std::vector<std::string> &extra_env) {
    // getenv takes the first entry of a name, so an extra one replaces, not follows.
    std::vector<std::string> env_strings;
    for (char **e = environ; *e != nullptr; e++) {
        const std::string entry(*e);
        // The name keeps its '=', so an extra `AB=1` replaces `AB=0` but leaves `ABC=0` alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string &extra : extra_env) {
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            env_strings.push_back(entry);
        }
    }
    env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
    std::vector<std::string> arg_strings = emulated(path, args);
    // An emulated vector is longer than `args`, and its first word is the file to execute.
    const std::string program = arg_strings.size() > args.size() ? arg_strings[0] : path;
    std::vector<char *> argv = c_strings(arg_strings);
    std::vector<char *> envp = c_strings(env_strings);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held a write end, that pipe would not reach its end and drain would not
    // return.
    close(out_pipe[1]);
    close(err_pipe[1]);

    ChildResult result{"", "", -1};
    drain(out_pipe[0], err_pipe[0], result.out, result.err);
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    if (WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        // A child killed by signal 9 gives 137.
        result.status = 128 + WTERMSIG(wait_status);
    }
    return result;
}
