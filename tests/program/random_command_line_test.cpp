// Command lines drawn at random from the options, their near misses and stray
// words, each run against a small model of the runner's rules written here.
// The draws are seeded, so a failure repeats; RANDOM_CLI_SEED picks other ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "expected_output.h"

namespace {

struct Outcome {
    std::string out;  // with timings masked
    int status;
};

const std::string kProgram = "str_slice_test";

// Both tests pass: good makes 8 assertions, bad 7.
Outcome model_run(const std::vector<std::string> &args) {
    bool list = false;
    bool verbose = false;
    bool filtered = false;
    std::string filter;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        const char opt = a.size() >= 2 && a[0] == '-' ? a[1] : '?';
        if (opt == '-') {
            break;
        }
        switch (opt) {
            case 'h':
                return {usage_text(kProgram), 0};
            case 'l':
                list = true;
                break;
            case 'f':
                break;  // nothing fails, so nothing to stop
            case 'v':
                verbose = true;
                break;
            case 's':
            case 't':
                if (i + 1 == args.size()) {
                    return {usage_text(kProgram), 1};
                }
                i++;
                if (opt == 't') {
                    filtered = true;
                    filter = args[i];
                }
                break;
            default:
                return {"Unknown argument '" + a + "'\n" + usage_text(kProgram), 1};
        }
    }
    if (list) {
        return {"  good\n  bad\n", 0};
    }
    std::string out;
    unsigned tests = 0;
    unsigned assertions = 0;
    for (const auto &[name, count] : {std::pair<std::string, unsigned>{"good", 8}, {"bad", 7}}) {
        if (filtered && (filter.empty() || name.find(filter) == std::string::npos)) {
            continue;
        }
        out += verbose ? "PASS " + name + ":  (# ticks, # sec)\n" : ".";
        tests++;
        assertions += count;
    }
    return {out + summary_text(tests, assertions, tests, 0, 0), 0};
}

const std::vector<std::string> kWords = {
    // options
    "-h", "-l", "-f", "-v", "-s", "-t", "--",
    // near misses
    "-verbose", "-tfoo", "-sx", "--help", "-help", "-list", "-fast", "-", "", "-x", "-H", "-T",
    // stray words and filter values
    "oo", "good", "bad", "GOOD", "d", "od", "ba", "o", "ad", "goods", "x", "hello world"};

std::string describe(const std::vector<std::string> &args) {
    std::string line = kProgram;
    for (const std::string &a : args) {
        line += " '" + a + "'";
    }
    return line;
}

TEST(RandomCommandLines, MatchTheModel) {
    const char *seed_text = std::getenv("RANDOM_CLI_SEED");
    const uint32_t seed = seed_text != nullptr ? std::strtoul(seed_text, nullptr, 10) : 20261215;
    std::mt19937 rng(seed);  // its output is fixed by the standard; % keeps the draws portable
    for (int draw = 0; draw < 300; draw++) {
        std::vector<std::string> args;
        const uint32_t count = rng() % 7;
        for (uint32_t i = 0; i < count; i++) {
            args.push_back(kWords[rng() % kWords.size()]);
        }
        const Outcome want = model_run(args);
        const ChildResult got = run_child(STR_SLICE_TEST_PATH, command_line(kProgram, args));

        const std::string where = "seed " + std::to_string(seed) + ", draw " +
                                  std::to_string(draw) + ": " + describe(args);
        ASSERT_EQ(mask_timing(got.out), want.out) << where;
        ASSERT_EQ(got.status, want.status) << where;
        ASSERT_EQ(got.err, "") << where;
    }
}

}  // namespace
