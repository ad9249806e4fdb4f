// str_slice_n on its own: buffers with NUL and high bytes against the model for
// every index pair near each length and the int64 extremes, lengths no buffer
// can have, and reads confined to the slice.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "exact_buffer.h"
#include "slice_model.h"
#include "str_slice.h"

namespace {

struct KnownAnswer {
    std::string buf;
    int64_t start;
    int64_t end;
    const char *expected;  // nullptr: no result
    size_t expected_len;
};

const KnownAnswer kKnownAnswers[] = {
    {std::string("a\0b\0c", 5), 0, 5, "a\0b\0c", 5},
    {std::string("a\0b\0c", 5), 1, 4, "\0b\0", 3},
    {std::string("a\0b\0c", 5), -3, -1, "b\0", 2},
    {std::string("\0", 1), 0, 1, "\0", 1},
    {"hello world", -5, -1, "worl", 4},
    {"hello world", -11, 11, "hello world", 11},
    {"hello world", 0, 0, nullptr, 0},
    {"hello world", 0, -11, nullptr, 0},
    {"hello world", -1, 0, nullptr, 0},
    {"hello world", 0, 12, nullptr, 0},
    {"hello world", 0, -12, nullptr, 0},
    {"hello world", 11, 11, nullptr, 0},
    {"hello world", INT64_MIN, INT64_MAX, nullptr, 0},
    {"hello world", INT64_MAX, INT64_MIN, nullptr, 0},
};

// Checks one call against the model; the buffer holds `bytes` and nothing more.
void expect_model_answer(const std::string &bytes, int64_t start, int64_t end) {
    const ExactBuffer buf(bytes);
    const ModelSlice want = model_slice(static_cast<int64_t>(bytes.size()), start, end);
    char *got = str_slice_n(buf.data, bytes.size(), start, end);
    const std::string where = "len " + std::to_string(bytes.size()) + " (" + std::to_string(start) +
                              ", " + std::to_string(end) + ")";
    if (!want.found) {
        EXPECT_EQ(got, nullptr) << where;
    } else if (got == nullptr) {
        ADD_FAILURE() << "no result for " << where;
    } else {
        const auto count = static_cast<size_t>(want.count);
        EXPECT_EQ(std::string(got, count), bytes.substr(static_cast<size_t>(want.from), count))
            << where;
        EXPECT_EQ(got[count], '\0') << where;
    }
    std::free(got);
}

TEST(StrSliceN, KnownAnswers) {
    for (const KnownAnswer &k : kKnownAnswers) {
        SCOPED_TRACE(testing::Message() << k.start << ' ' << k.end);
        const ExactBuffer buf(k.buf);
        char *got = str_slice_n(buf.data, k.buf.size(), k.start, k.end);
        if (k.expected == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::string(got, k.expected_len), std::string(k.expected, k.expected_len));
            EXPECT_EQ(got[k.expected_len], '\0');
        }
        std::free(got);
    }
}

std::vector<int64_t> indexes_to_try(int64_t len) {
    return indexes_around(len, {INT64_MIN, INT64_MIN + 1, int64_t{INT32_MIN}, int64_t{INT32_MAX},
                                INT64_MAX - 1, INT64_MAX});
}

// NUL and every other byte value turn up.
std::string bytes_of_length(size_t len) {
    std::string s;
    for (size_t i = 0; i < len; i++) {
        s.push_back(static_cast<char>((i * 97 + len * 31) % 256));
    }
    return s;
}

TEST(StrSliceN, AgreesWithModelNearEveryLength) {
    for (size_t len = 0; len <= 40; len++) {
        const std::string bytes = bytes_of_length(len);
        const auto slen = static_cast<int64_t>(len);
        for (int64_t start : indexes_to_try(slen)) {
            for (int64_t end : indexes_to_try(slen)) {
                expect_model_answer(bytes, start, end);
            }
        }
    }
}

using Request = std::pair<int64_t, int64_t>;

TEST(StrSliceN, NullBufferGivesNull) {
    const Request kRequests[] = {{0, 1}, {-1, 0}, {0, 11}};
    for (const auto &[start, end] : kRequests) {
        EXPECT_EQ(str_slice_n(nullptr, 11, start, end), nullptr);
    }
}

// No buffer is that long: the comparisons must not wrap into a slice that
// would read far out of the buffer.
TEST(StrSliceN, LengthAboveInt64MaxGivesNull) {
    const char text[] = "hello world";
    const Request kRequests[] = {{0, 1}, {-1, 0}, {-5, -1}, {0, -1}, {INT64_MIN, -1}};
    for (size_t len : {size_t{INT64_MAX} + 1, SIZE_MAX - 1, SIZE_MAX}) {
        for (const auto &[start, end] : kRequests) {
            EXPECT_EQ(str_slice_n(text, len, start, end), nullptr)
                << len << " (" << start << ", " << end << ")";
        }
    }
}

// Ranges of a buffer as long as INT64_MAX that cannot be met: nothing is read
// and no sum overflows (UBSan watches).
TEST(StrSliceN, ExtremeLengthRejectsWithoutReading) {
    const char text[] = "x";
    const auto len = static_cast<size_t>(INT64_MAX);
    const Request kRequests[] = {{0, 0},  {INT64_MIN, 1},         {1, INT64_MIN},
                                 {-1, 0}, {INT64_MAX, INT64_MAX}, {-INT64_MAX, -INT64_MAX}};
    for (const auto &[start, end] : kRequests) {
        EXPECT_EQ(str_slice_n(text, len, start, end), nullptr) << start << ", " << end;
    }
}

// A buffer whose bytes outside [from, to) lie on unreadable pages: one readable
// page in the middle, with `before` bytes of the buffer ahead of it and
// `after` bytes behind it. Any read outside the slice faults.
class GuardedBuffer : public testing::Test {
  protected:
    void SetUp() override {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        map = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        middle = static_cast<char *>(map) + page;
        for (size_t i = 0; i < page; i++) {
            middle[i] = static_cast<char>(i % 251);  // NULs among them
        }
        ASSERT_EQ(mprotect(map, page, PROT_NONE), 0);
        ASSERT_EQ(mprotect(middle + page, page, PROT_NONE), 0);
    }
    void TearDown() override {
        munmap(map, 3 * page);
    }
    size_t page = 0;
    void *map = nullptr;
    char *middle = nullptr;
};

TEST_F(GuardedBuffer, ReadsOnlyTheSlice) {
    const size_t before = 100;
    const size_t after = 200;
    const char *buf = middle - before;
    const size_t len = before + page + after;
    const auto b = static_cast<int64_t>(before);
    const auto p = static_cast<int64_t>(page);
    const auto n = static_cast<int64_t>(len);
    // The whole page by every sign of index, and one byte at each of its ends.
    const Request kRequests[] = {
        {b, b + p},     {b - n, b + p - n}, {b, b + p - n},
        {b - n, b + p}, {b, b + 1},         {b + p - 1 - n, b + p - n},
    };
    for (const auto &[start, end] : kRequests) {
        const int64_t from = start < 0 ? start + n : start;
        const int64_t to = end < 0 ? end + n : end;
        char *got = str_slice_n(buf, len, start, end);
        ASSERT_NE(got, nullptr) << start << ", " << end;
        EXPECT_EQ(std::memcmp(got, buf + from, static_cast<size_t>(to - from)), 0);
        EXPECT_EQ(got[to - from], '\0');
        std::free(got);
    }
}

}  // namespace
