// A program of its own around the runner, for behaviour that the two tests of
// the real program never reach. RUNNER_PROBE names the scenario.
#include <cstdlib>
#include <cstring>

#include "greatest.h"

TEST passes(void) {
    ASSERT(1 + 1 == 2);
    PASS();
}

TEST skips(void) {
    SKIP();
}

// Any negative result fails, with no message or location recorded.
TEST returns_negative(void) {
    return static_cast<greatest_test_res>(-2);
}

TEST fails_plainly(void) {
    FAIL();  // probe: FAIL()
}

TEST compares_with_null(void) {
    const char *missing = nullptr;
    ASSERT_STR_EQ("text", missing);  // probe: null string
    PASS();
}

TEST passes_after_failed_check(void) {
    ASSERT(std::strlen("ab") == 2);
    PASS();
}

TEST ends_the_process(void) {
    std::_Exit(3);
}

GREATEST_MAIN_DEFS();

int main(int argc, char **argv) {
    const char *scenario = std::getenv("RUNNER_PROBE");
    if (scenario == nullptr) {
        return 2;
    }
    GREATEST_MAIN_BEGIN();
    if (std::strcmp(scenario, "wrap") == 0) {
        for (int i = 0; i < 150; i++) {
            RUN_TEST(passes);
        }
    } else if (std::strcmp(scenario, "wrap_after_failure") == 0) {
        for (int i = 0; i < 70; i++) {
            RUN_TEST(passes);
        }
        RUN_TEST(fails_plainly);
        for (int i = 0; i < 73; i++) {
            RUN_TEST(skips);
        }
    } else if (std::strcmp(scenario, "results") == 0) {
        RUN_TEST(passes);
        RUN_TEST(skips);
        RUN_TEST(returns_negative);
        RUN_TEST(fails_plainly);
        RUN_TEST(compares_with_null);
        RUN_TEST(passes_after_failed_check);
    } else if (std::strcmp(scenario, "flush") == 0) {
        RUN_TEST(passes);
        RUN_TEST(ends_the_process);
    }
    GREATEST_MAIN_END();
}
