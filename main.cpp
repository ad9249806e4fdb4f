// Checks str_slice against eleven fixed cases through the greatest runner.
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "greatest.h"
#include "str_slice.h"

// Each use stays on one line so that both assertions report that line. The
// owner frees the block on every way out, a failed assertion's early return too.
#define CHECK_SLICE(expected, str, start, end)                         \
    do {                                                               \
        char *ptr = str_slice((str), (start), (end));                  \
        std::unique_ptr<char, void (*)(void *)> owner(ptr, std::free); \
        ASSERT(ptr != NULL);                                           \
        ASSERT_STR_EQ((expected), ptr);                                \
    } while (0)

TEST good(void) {
    CHECK_SLICE("hello world", "hello world", 0, 11);
    CHECK_SLICE("hello worl", "hello world", 0, -1);
    CHECK_SLICE("h", "hello world", 0, 1);
    CHECK_SLICE("worl", "hello world", -5, -1);
    PASS();
}

TEST bad(void) {
    ASSERT(str_slice("hello world", 0, 0) == NULL);
    ASSERT(str_slice("hello world", 0, -11) == NULL);
    ASSERT(str_slice(NULL, 0, 0) == NULL);
    ASSERT(str_slice("", 0, 0) == NULL);
    ASSERT(str_slice("hello world", -1, 0) == NULL);
    ASSERT(str_slice("hello world", 0, 12) == NULL);
    ASSERT(str_slice("hello world", 0, -12) == NULL);
    PASS();
}

GREATEST_MAIN_DEFS();

int main(int argc, char **argv) {
    GREATEST_MAIN_BEGIN();
    RUN_TEST(good);
    RUN_TEST(bad);
    GREATEST_MAIN_END();
}
