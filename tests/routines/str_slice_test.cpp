// str_slice on its own: known answers, every index pair near each length
// against the model, fresh blocks, and allocation failure.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "slice_model.h"
#include "str_slice.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if !defined(UNDER_ASAN)
#define UNDER_ASAN 0
#endif

namespace {

struct KnownAnswer {
    const char *str;
    int32_t start;
    int32_t end;
    const char *expected;  // nullptr: no result
};

const KnownAnswer kKnownAnswers[] = {
    {"hello world", 0, 11, "hello world"},
    {"hello world", 0, -1, "hello worl"},
    {"hello world", 0, 1, "h"},
    {"hello world", -5, -1, "worl"},
    {"hello world", 6, 11, "world"},
    {"hello world", -11, 11, "hello world"},
    {"hello world", 10, 11, "d"},
    {"hello world", -1, 11, "d"},
    {"hello world", 3, -3, "lo wo"},
    {"hello world", -11, -10, "h"},
    {"h\xc3\xa9llo", 1, 2, "\xc3"},  // bytes, not characters
    {"h\xc3\xa9llo", -5, -3, "\xc3\xa9"},
    {"x", 0, 1, "x"},
    {"x", -1, 1, "x"},
    {"hello world", 0, 0, nullptr},
    {"hello world", 5, 5, nullptr},
    {"hello world", -1, 0, nullptr},
    {"hello world", 6, 3, nullptr},
    {"hello world", 0, 12, nullptr},
    {"hello world", 0, -11, nullptr},
    {"hello world", 0, -12, nullptr},
    {"hello world", 11, 11, nullptr},
    {"hello world", -12, 5, nullptr},
    {"hello world", INT32_MIN, INT32_MAX, nullptr},
    {"hello world", 0, INT32_MAX, nullptr},
    {"hello world", INT32_MAX, INT32_MAX, nullptr},
    {"hello world", INT32_MIN, -1, nullptr},
    {"", 0, 0, nullptr},
    {"", 0, 1, nullptr},
    {"", -1, 0, nullptr},
    {"x", 0, 0, nullptr},
    {"x", -1, 0, nullptr},
    {nullptr, 0, 0, nullptr},
    {nullptr, 0, 1, nullptr},
    {nullptr, -1, 5, nullptr},
    {nullptr, INT32_MIN, INT32_MAX, nullptr},
};

TEST(StrSlice, KnownAnswers) {
    for (const KnownAnswer &k : kKnownAnswers) {
        SCOPED_TRACE(testing::Message()
                     << '"' << (k.str ? k.str : "(null)") << "\" " << k.start << ' ' << k.end);
        char *got = str_slice(k.str, k.start, k.end);
        if (k.expected == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, k.expected);
        }
        std::free(got);
    }
}

std::vector<int64_t> indexes_to_try(int64_t len) {
    return indexes_around(len, {int64_t{INT32_MIN}, int64_t{INT32_MIN} + 1, int64_t{INT32_MAX} - 1,
                                int64_t{INT32_MAX}});
}

// Every byte value but NUL turns up, high bytes included.
std::string text_of_length(size_t len) {
    std::string s;
    for (size_t i = 0; i < len; i++) {
        s.push_back(static_cast<char>(1 + (i * 97 + len * 31) % 255));
    }
    return s;
}

TEST(StrSlice, AgreesWithModelNearEveryLength) {
    for (size_t len = 0; len <= 40; len++) {
        const std::string text = text_of_length(len);
        const auto slen = static_cast<int64_t>(len);
        for (int64_t start : indexes_to_try(slen)) {
            for (int64_t end : indexes_to_try(slen)) {
                const ModelSlice want = model_slice(slen, start, end);
                char *got =
                    str_slice(text.c_str(), static_cast<int32_t>(start), static_cast<int32_t>(end));
                if (!want.found) {
                    EXPECT_EQ(got, nullptr) << "len " << len << " (" << start << ", " << end << ")";
                } else if (got == nullptr) {
                    ADD_FAILURE() << "no result for len " << len << " (" << start << ", " << end
                                  << ")";
                } else {
                    const std::string expected = text.substr(static_cast<size_t>(want.from),
                                                             static_cast<size_t>(want.count));
                    EXPECT_EQ(std::memcmp(got, expected.data(), expected.size()), 0)
                        << "len " << len << " (" << start << ", " << end << ")";
                    EXPECT_EQ(got[want.count], '\0');
                }
                std::free(got);
            }
        }
    }
}

TEST(StrSlice, EveryResultIsAFreshBlock) {
    const char text[] = "hello world";
    char *first = str_slice(text, 0, 11);
    char *second = str_slice(text, 0, 11);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (char *block : {first, second}) {
        const bool inside_input = block >= text && block < text + sizeof text;
        EXPECT_FALSE(inside_input);
    }
    first[0] = 'J';
    EXPECT_STREQ(second, "hello world");
    EXPECT_STREQ(text, "hello world");
    std::free(first);
    std::free(second);
}

// A page of non-NUL bytes right before an unreadable page: with both indexes
// non-negative, the routine may read bytes [0, end) and must not touch byte end.
TEST(StrSlice, ReadsNoFurtherThanTheEnd) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char *text = static_cast<char *>(map);
    std::memset(text, 'y', page);
    text[0] = 'a';
    text[page - 1] = 'z';
    ASSERT_EQ(mprotect(text + page, page, PROT_NONE), 0);

    const auto end = static_cast<int32_t>(page);
    char *whole = str_slice(text, 0, end);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, text, page), 0);
    EXPECT_EQ(whole[page], '\0');
    std::free(whole);

    char *last = str_slice(text, end - 1, end);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last, "z");
    std::free(last);

    char *first = str_slice(text, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "a");
    std::free(first);

    munmap(map, 2 * page);
}

size_t mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// In a child: with the address space capped just above what is mapped, a large
// slice cannot be allocated and must come back as NULL, on both index paths,
// while a small one still works.
int slice_under_address_space_cap() {
    const size_t len = size_t{64} << 20;
    std::string big(len, 'x');
    const rlimit cap{mapped_bytes() + (size_t{16} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &cap) != 0) {
        return 10;
    }
    if (str_slice(big.c_str(), 0, static_cast<int32_t>(len)) != nullptr) {
        return 11;
    }
    if (str_slice(big.c_str(), -static_cast<int32_t>(len), -1) != nullptr) {
        return 12;
    }
    char *small = str_slice(big.c_str(), -16, -1);
    if (small == nullptr || std::strcmp(small, std::string(15, 'x').c_str()) != 0) {
        return 13;
    }
    std::free(small);
    return 0;
}

TEST(StrSlice, AllocationFailureGivesNull) {
    if (UNDER_ASAN) {
        GTEST_SKIP() << "AddressSanitizer's allocator does not honour an address-space cap";
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(slice_under_address_space_cap());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no cap, 11/12: block despite the cap, 13: small slice failed";
}

}  // namespace
