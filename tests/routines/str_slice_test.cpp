// str_slice on its own: known answers, every index pair near each length
// against the model (str_span too), fresh blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "slice_model.h"
#include "span_checks.h"
#include "str_slice.h"

namespace {

// One call of str_slice and its answer. No lengths are stored: the input ends at its first NUL, so
// a result can't contain one and plain C strings are enough.
struct KnownAnswer {
    const char *str;
    int32_t start;
    int32_t end;
    const char *expected;  // nullptr: no result
};

// A negative index counts back from the end, and the end index is exclusive. With 11 bytes, (3,
// -3) becomes bytes 3 up to 8, "lo wo". Indexes out of range are refused, not clamped, so (0, 12)
// and (-12, 5) give null. An empty range also gives null, not an empty string: (-1, 0) means 10 up
// to 0, because an end of 0 is the front of the text.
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
        // A null `const char *` must not be streamed, so the null rows print a placeholder.
        SCOPED_TRACE(testing::Message()
                     << '"' << (k.str ? k.str : "(null)") << "\" " << k.start << ' ' << k.end);
        char *got = str_slice(k.str, k.start, k.end);
        if (k.expected == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            // Stops the whole test at the first missing result, so later rows do not run.
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, k.expected);
        }
        // free accepts null, so rows without a result need no branch of their own.
        std::free(got);
    }
}

// The extremes stop at the int32_t limits because the caller narrows each index to int32_t.
std::vector<int64_t> indexes_to_try(int64_t len) {
    return indexes_around(len, {int64_t{INT32_MIN}, int64_t{INT32_MIN} + 1, int64_t{INT32_MAX} - 1,
                                int64_t{INT32_MAX}});
}

// Every byte value but NUL turns up, high bytes included.
std::string text_of_length(size_t len) {
    std::string s;
    for (size_t i = 0; i < len; i++) {
        // The remainder is 0 to 254, so adding 1 keeps NUL out and c_str() measures exactly `len`.
        // For len 2 the bytes are 63 and 160. As 97 shares no factor with 255, no byte repeats
        // within 40, and a slice taken from the wrong offset cannot match.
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
                const auto start32 = static_cast<int32_t>(start);
                const auto end32 = static_cast<int32_t>(end);
                // The model gives a start and a count, while str_span reports an exclusive end,
                // hence the sum.
                expect_span(
                    [&](size_t *from, size_t *to) {
                        return str_span(text.c_str(), start32, end32, from, to);
                    },
                    want.found, static_cast<size_t>(want.from),
                    static_cast<size_t>(want.from + want.count),
                    "len " + std::to_string(len) + " (" + std::to_string(start) + ", " +
                        std::to_string(end) + ")");
                char *got = str_slice(text.c_str(), start32, end32);
                if (!want.found) {
                    EXPECT_EQ(got, nullptr) << "len " << len << " (" << start << ", " << end << ")";
                } else if (got == nullptr) {
                    // Records the failure without leaving the loops, and keeps the null pointer
                    // away from the reads below.
                    ADD_FAILURE() << "no result for len " << len << " (" << start << ", " << end
                                  << ")";
                } else {
                    const std::string expected = text.substr(static_cast<size_t>(want.from),
                                                             static_cast<size_t>(want.count));
                    // Compares only the slice's own bytes; the terminator after them is checked
                    // separately.
                    EXPECT_EQ(std::memcmp(got, expected.data(), expected.size()), 0)
                        << "len " << len << " (" << start << ", " << end << ")";
                    EXPECT_EQ(got[want.count], '\0');
                }
                std::free(got);
            }
        }
    }
}

// Asks for the whole string, the one slice that could be answered with the input pointer itself.
TEST(StrSlice, EveryResultIsAFreshBlock) {
    const char text[] = "hello world";
    char *first = str_slice(text, 0, 11);
    char *second = str_slice(text, 0, 11);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (char *block : {first, second}) {
        // `sizeof text` is 12, so the terminator counts as part of the input.
        const bool inside_input = block >= text && block < text + sizeof text;
        EXPECT_FALSE(inside_input);
    }
    // Writing through one block shows that neither the other result nor the input shares its
    // storage.
    first[0] = 'J';
    EXPECT_STREQ(second, "hello world");
    EXPECT_STREQ(text, "hello world");
    std::free(first);
    std::free(second);
}

}  // namespace
