// str_slice_n on its own: buffers with NUL and high bytes against the model for
// every index pair near each length and the int64 extremes, and lengths no
// buffer can have.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "exact_buffer.h"
#include "lengths.h"
#include "slice_model.h"
#include "span_checks.h"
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

// Checks one call of each form against the model; the buffer holds `bytes`
// and nothing more.
void expect_model_answer(const std::string &bytes, int64_t start, int64_t end) {
    const ExactBuffer buf(bytes);
    const ModelSlice want = model_slice(static_cast<int64_t>(bytes.size()), start, end);
    const std::string where = "len " + std::to_string(bytes.size()) + " (" + std::to_string(start) +
                              ", " + std::to_string(end) + ")";
    expect_span(
        [&](size_t *from, size_t *to) {
            return str_span_n(buf.data, bytes.size(), start, end, from, to);
        },
        want.found, static_cast<size_t>(want.from), static_cast<size_t>(want.from + want.count),
        where);
    char *got = str_slice_n(buf.data, bytes.size(), start, end);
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
// would read far out of the buffer. (A 32-bit size_t cannot say it at all.)
TEST(StrSliceN, LengthAboveInt64MaxGivesNull) {
    const char text[] = "hello world";
    const Request kRequests[] = {{0, 1}, {-1, 0}, {-5, -1}, {0, -1}, {INT64_MIN, -1}};
    for (size_t len : lengths_above_int64_max()) {
        for (const auto &[start, end] : kRequests) {
            const std::string where = std::to_string(len) + " (" + std::to_string(start) + ", " +
                                      std::to_string(end) + ")";
            EXPECT_EQ(str_slice_n(text, len, start, end), nullptr) << where;
            expect_span(
                [&, start = start, end = end](size_t *from, size_t *to) {
                    return str_span_n(text, len, start, end, from, to);
                },
                false, 0, 0, where);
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
        const std::string where = std::to_string(start) + ", " + std::to_string(end);
        EXPECT_EQ(str_slice_n(text, len, start, end), nullptr) << where;
        expect_span(
            [&, start = start, end = end](size_t *from, size_t *to) {
                return str_span_n(text, len, start, end, from, to);
            },
            false, 0, 0, where);
    }
}

}  // namespace
