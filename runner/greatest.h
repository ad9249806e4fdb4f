/*
 * A small unit-test runner with the interface and output of greatest 1.1:
 * TEST, ASSERT, ASSERT_STR_EQ, PASS, SKIP, FAIL, RUN_TEST, GREATEST_MAIN_DEFS,
 * GREATEST_MAIN_BEGIN and GREATEST_MAIN_END, the same command line and the same
 * lines on standard output. Suites, setup/teardown hooks and the other
 * assertion forms are not offered.
 */
#ifndef GREATEST_H
#define GREATEST_H

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define GREATEST_VERSION_MAJOR 1
#define GREATEST_VERSION_MINOR 1
#define GREATEST_VERSION_PATCH 0

/* Tests per progress line before the runner starts a new one. */
#define GREATEST_DEFAULT_WIDTH 72

/* Only the sign counts: negative fails, zero passes, positive skips. */
enum greatest_test_res {
    GREATEST_TEST_RES_PASS = 0,
    GREATEST_TEST_RES_FAIL = -1,
    GREATEST_TEST_RES_SKIP = 1
};

typedef enum greatest_test_res greatest_test_fn(void);

struct greatest_suite_info {
    clock_t pre_test;
    clock_t post_test;
};

struct greatest_run_info {
    int list_only;
    int fail_fast;
    unsigned int verbosity;
    const char *suite_filter; /* accepted and kept; there are no suites */
    const char *test_filter;  /* NULL: no filter; "" matches no name */

    unsigned int tests_run;
    unsigned int passed;
    unsigned int failed;
    unsigned int skipped;
    unsigned int assertions;

    /* What the failing assertion recorded in the current test. */
    const char *msg;
    const char *fail_file;
    unsigned int fail_line;

    unsigned int width;
    unsigned int col;

    struct greatest_suite_info suite;
    clock_t begin;
    clock_t end;
};

extern struct greatest_run_info greatest_info;

/* Names the failing reading by the expression that holds it. */
#define GREATEST_CLOCK_READ(SLOT) greatest_clock_read(&(SLOT), #SLOT)

static inline void greatest_clock_read(clock_t *slot, const char *name) {
    *slot = clock();
    if (*slot == (clock_t)-1) {
        printf("clock error: %s\n", name);
        exit(EXIT_FAILURE);
    }
}

static inline void greatest_print_timing(clock_t from, clock_t to) {
    printf(" (%lu ticks, %.3f sec)", (unsigned long)(to - from),
           (double)(to - from) / (double)CLOCKS_PER_SEC);
}

static inline void greatest_usage(const char *name) {
    printf(
        "Usage: %s [-hlfv] [-s SUITE] [-t TEST]\n"
        "  -h        print this Help\n"
        "  -l        List suites and their tests, then exit\n"
        "  -f        Stop runner after first failure\n"
        "  -v        Verbose output\n"
        "  -s SUITE  only run suites containing string SUITE\n"
        "  -t TEST   only run tests containing string TEST\n",
        name);
}

static inline void greatest_parse_options(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        /* Only the first two characters name an option. */
        const char opt = arg[0] == '-' ? arg[1] : '\0';
        if (opt == 'h') {
            greatest_usage(argv[0]);
            exit(EXIT_SUCCESS);
        } else if (opt == 'l') {
            greatest_info.list_only = 1;
        } else if (opt == 'f') {
            greatest_info.fail_fast = 1;
        } else if (opt == 'v') {
            /* Saturate: any number of -v must stay verbose. */
            if (greatest_info.verbosity < UINT_MAX) {
                greatest_info.verbosity++;
            }
        } else if (opt == 's' || opt == 't') {
            if (i + 1 >= argc) {
                greatest_usage(argv[0]);
                exit(EXIT_FAILURE);
            }
            i++;
            if (opt == 's') {
                greatest_info.suite_filter = argv[i];
            } else {
                greatest_info.test_filter = argv[i];
            }
        } else if (opt == '-') {
            break;
        } else {
            printf("Unknown argument '%s'\n", arg);
            greatest_usage(argv[0]);
            exit(EXIT_FAILURE);
        }
    }
}

/* Tries the filter at each place its first character occurs in the name,
 * so an empty filter matches nothing. */
static inline int greatest_name_matches(const char *name, const char *filter) {
    const size_t filter_len = strlen(filter);
    for (const char *at = name; *at != '\0'; at++) {
        if (*at == filter[0] && strncmp(at, filter, filter_len) == 0) {
            return 1;
        }
    }
    return 0;
}

/* Output names the source file alone, whatever path the compiler was given. */
static inline const char *greatest_base_name(const char *path) {
    const char *base = path;
    for (const char *at = path; *at != '\0'; at++) {
        if (*at == '/' || *at == '\\') {
            base = at + 1;
        }
    }
    return base;
}

static inline const char *greatest_text(const char *text) {
    return text != NULL ? text : "";
}

static inline int greatest_str_equal(const char *expected, const char *got) {
    const int equal =
        (expected == NULL || got == NULL) ? expected == got : strcmp(expected, got) == 0;
    if (!equal) {
        printf("\nExpected: %s\n     Got: %s\n", expected != NULL ? expected : "(null)",
               got != NULL ? got : "(null)");
    }
    return equal;
}

/* "FAIL name: message (file:line)", the same in verbose and progress output. */
static inline void greatest_print_failure(const char *name) {
    printf("FAIL %s: %s (%s:%u)", name, greatest_text(greatest_info.msg),
           greatest_base_name(greatest_text(greatest_info.fail_file)), greatest_info.fail_line);
}

static inline int greatest_should_run(const char *name) {
    if (greatest_info.list_only) {
        printf("  %s\n", name);
        return 0;
    }
    if (greatest_info.fail_fast && greatest_info.failed > 0) {
        return 0;
    }
    if (greatest_info.test_filter != NULL &&
        !greatest_name_matches(name, greatest_info.test_filter)) {
        return 0;
    }
    return 1;
}

static inline void greatest_report_test(const char *name, int res) {
    greatest_info.tests_run++;
    if (res < 0) {
        greatest_info.failed++;
    } else if (res > 0) {
        greatest_info.skipped++;
    } else {
        greatest_info.passed++;
    }

    if (greatest_info.verbosity > 0) {
        if (res < 0) {
            greatest_print_failure(name);
        } else {
            printf("%s %s: %s", res > 0 ? "SKIP" : "PASS", name, greatest_text(greatest_info.msg));
        }
        greatest_print_timing(greatest_info.suite.pre_test, greatest_info.suite.post_test);
        printf("\n");
    } else if (res < 0) {
        printf("F\n");
        greatest_print_failure(name);
        printf("\n");
        greatest_info.col = 0;
    } else {
        printf("%s", res > 0 ? "s" : ".");
        if (++greatest_info.col == greatest_info.width) {
            printf("\n");
            greatest_info.col = 0;
        }
    }
    fflush(stdout);
}

static inline void greatest_run_test(greatest_test_fn *test, const char *name) {
    if (!greatest_should_run(name)) {
        return;
    }
    greatest_info.msg = NULL;
    greatest_info.fail_file = NULL;
    greatest_info.fail_line = 0;
    GREATEST_CLOCK_READ(greatest_info.suite.pre_test);
    const int res = (int)test();
    GREATEST_CLOCK_READ(greatest_info.suite.post_test);
    greatest_report_test(name, res);
}

static inline void greatest_init(void) {
    memset(&greatest_info, 0, sizeof greatest_info);
    greatest_info.width = GREATEST_DEFAULT_WIDTH;
    GREATEST_CLOCK_READ(greatest_info.begin);
}

static inline void greatest_print_report(void) {
    if (greatest_info.list_only) {
        return;
    }
    GREATEST_CLOCK_READ(greatest_info.end);
    printf("\nTotal: %u test%s", greatest_info.tests_run, greatest_info.tests_run == 1 ? "" : "s");
    greatest_print_timing(greatest_info.begin, greatest_info.end);
    printf(", %u assertion%s\n", greatest_info.assertions,
           greatest_info.assertions == 1 ? "" : "s");
    printf("Pass: %u, fail: %u, skip: %u.\n", greatest_info.passed, greatest_info.failed,
           greatest_info.skipped);
}

/* Test definitions: TEST name(void) { ...; PASS(); } */
#define TEST static enum greatest_test_res

#define GREATEST_RECORD_FAILURE(MSG)        \
    do {                                    \
        greatest_info.msg = (MSG);          \
        greatest_info.fail_file = __FILE__; \
        greatest_info.fail_line = __LINE__; \
    } while (0)

/* COND is stringified here and not passed on, so that macros in it (NULL)
 * appear in the message as written. */
#define ASSERT(COND)                        \
    do {                                    \
        greatest_info.assertions++;         \
        if (!(COND)) {                      \
            GREATEST_RECORD_FAILURE(#COND); \
            return GREATEST_TEST_RES_FAIL;  \
        }                                   \
    } while (0)

#define ASSERT_STR_EQ(EXP, GOT)                        \
    do {                                               \
        greatest_info.assertions++;                    \
        if (!greatest_str_equal((EXP), (GOT))) {       \
            GREATEST_RECORD_FAILURE(#EXP " != " #GOT); \
            return GREATEST_TEST_RES_FAIL;             \
        }                                              \
    } while (0)

#define PASS()                         \
    do {                               \
        greatest_info.msg = NULL;      \
        return GREATEST_TEST_RES_PASS; \
    } while (0)

#define FAIL()                         \
    do {                               \
        GREATEST_RECORD_FAILURE(NULL); \
        return GREATEST_TEST_RES_FAIL; \
    } while (0)

#define SKIP()                         \
    do {                               \
        greatest_info.msg = NULL;      \
        return GREATEST_TEST_RES_SKIP; \
    } while (0)

#define RUN_TEST(TEST_FN) greatest_run_test(TEST_FN, #TEST_FN)

/* Once at file scope, followed by a semicolon. */
#define GREATEST_MAIN_DEFS() struct greatest_run_info greatest_info

/* Reads argc and argv of the enclosing main. */
#define GREATEST_MAIN_BEGIN()               \
    do {                                    \
        greatest_init();                    \
        greatest_parse_options(argc, argv); \
    } while (0)

#define GREATEST_MAIN_END()                       \
    do {                                          \
        greatest_print_report();                  \
        return greatest_info.failed == 0 ? 0 : 1; \
    } while (0)

#endif
