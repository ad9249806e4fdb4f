#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

// One argument quoted as the C runtime's parser reads it back.
std::string quoted(const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        return arg;
    }
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

// The environment block: this process's entries, an extra one replacing any
// inherited entry of the same name.
std::string environment_block(const std::vector<std::string> &extra_env) {
    std::string block;
    char *strings = GetEnvironmentStringsA();
    for (const char *e = strings; *e != '\0'; e += std::string(e).size() + 1) {
        const std::string entry(e);
        const std::string name = entry.substr(0, entry.find('=', 1) + 1);
        bool replaced = false;
        for (const std::string &extra : extra_env) {
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            block += entry + '\0';
        }
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string &extra : extra_env) {
        block += extra + '\0';
    }
    return block + '\0';
}

void read_all(HANDLE pipe, std::string &sink) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
        sink.append(buf, n);
    }
}

// Windows' text mode ends lines in CR LF; the checks compare lines.
std::string lines(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

ChildResult run_child(const std::string &path, const std::vector<std::string> &args,
                      const std::vector<std::string> &extra_env) {
    std::string command;
    for (const std::string &arg : args) {
        command += (command.empty() ? "" : " ") + quoted(arg);
    }
    std::string env = environment_block(extra_env);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr;
    HANDLE out_write = nullptr;
    HANDLE err_read = nullptr;
    HANDLE err_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inherit, 0) ||
        !CreatePipe(&err_read, &err_write, &inherit, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    // Under Wine a start fails now and then, rarely and at random, where the
    // next one succeeds; so a start is tried a few times and each failure is
    // said. A missing or broken program fails every time all the same.
    PROCESS_INFORMATION process{};
    std::string errors;
    for (int attempt = 0; attempt < 4; attempt++) {
        if (CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, env.data(),
                           nullptr, &startup, &process)) {
            break;
        }
        const unsigned long error = GetLastError();
        errors += " " + std::to_string(error);
        std::fprintf(stderr, "CreateProcess failed for %s: error %lu\n", path.c_str(), error);
        Sleep(100 << attempt);
    }
    if (process.hProcess == nullptr) {
        throw std::runtime_error("CreateProcess failed for " + path + ", errors:" + errors);
    }
    CloseHandle(out_write);
    CloseHandle(err_write);

    // Both pipes are read at once, so neither can fill up and stall the child.
    ChildResult result{"", "", -1};
    std::thread err_reader([&] { read_all(err_read, result.err); });
    read_all(out_read, result.out);
    err_reader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(out_read);
    CloseHandle(err_read);
    result.out = lines(result.out);
    result.err = lines(result.err);
    return result;
}
