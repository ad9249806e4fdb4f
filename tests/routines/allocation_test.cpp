// What every routine asks of the allocator: one block of exactly N + 1 bytes
// for a result of N bytes, nothing at all for NULL, and nothing at all from a
// span routine, whatever its answer. Built with -Wl,--wrap=malloc so that the
// routine's calls land in __wrap_malloc.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "slice_model.h"
#include "str_slice.h"

// The linker's --wrap makes these names; they are not ours to choose.
extern "C" void *__real_malloc(size_t size);  // NOLINT(bugprone-reserved-identifier)

namespace {
bool recording = false;
std::vector<size_t> requests;
}  // namespace

extern "C" void *__wrap_malloc(size_t size) {  // NOLINT(bugprone-reserved-identifier)
    if (recording) {
        recording = false;  // the vector's own growth must not count
        requests.push_back(size);
        recording = true;
    }
    return __real_malloc(size);
}

namespace {

// Every (start, end) in [-reach, reach] on a text of `len` units: slice(start,
// end) asks for one block of the result's size when the model finds a slice,
// and for nothing when it does not. `offset` maps a unit to its first byte.
template <class Slice>
void expect_one_block_or_none(int64_t len, int64_t reach, Slice slice,
                              const std::vector<size_t> &offset = {}) {
    for (int64_t start = -reach; start <= reach; start++) {
        for (int64_t end = -reach; end <= reach; end++) {
            const ModelSlice want = model_slice(len, start, end);
            requests.clear();
            recording = true;
            char *got = slice(start, end);
            recording = false;
            if (want.found) {
                const auto from = static_cast<size_t>(want.from);
                const auto to = static_cast<size_t>(want.from + want.count);
                const size_t bytes = offset.empty() ? to - from : offset[to] - offset[from];
                ASSERT_EQ(requests, std::vector<size_t>{bytes + 1})
                    << "(" << start << ", " << end << ")";
            } else {
                EXPECT_TRUE(requests.empty()) << "(" << start << ", " << end << ")";
            }
            std::free(got);
        }
    }
}

TEST(Allocation, OneBlockOfTheResultSizeOrNone) {
    const char text[] = "hello world";
    expect_one_block_or_none(11, 14, [&](int64_t start, int64_t end) {
        return str_slice(text, static_cast<int32_t>(start), static_cast<int32_t>(end));
    });
}

TEST(Allocation, KnownLengthOneBlockOfTheResultSizeOrNone) {
    const char bytes[] = {'a', '\0', 'b', '\0', 'c', 'd'};
    expect_one_block_or_none(sizeof bytes, 9, [&](int64_t start, int64_t end) {
        return str_slice_n(bytes, sizeof bytes, start, end);
    });
}

// Characters of one to four bytes: the block is sized in bytes.
TEST(Allocation, CharactersOneBlockOfTheResultSizeOrNone) {
    const char text[] = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z";
    const std::vector<size_t> offset = {0, 1, 3, 6, 10, 11};
    expect_one_block_or_none(
        5, 8,
        [&](int64_t start, int64_t end) {
            return str_slice_utf8(text, static_cast<int32_t>(start), static_cast<int32_t>(end));
        },
        offset);
    expect_one_block_or_none(
        5, 8,
        [&](int64_t start, int64_t end) {
            return str_slice_utf8_n(text, sizeof text - 1, start, end);
        },
        offset);
}

// Every (start, end) in [-reach, reach]: span(start, end, &from, &to) asks for
// nothing, found or not.
template <class Span>
void expect_no_block(int64_t reach, Span span) {
    for (int64_t start = -reach; start <= reach; start++) {
        for (int64_t end = -reach; end <= reach; end++) {
            size_t from = 0;
            size_t to = 0;
            requests.clear();
            recording = true;
            const int found = span(start, end, &from, &to);
            recording = false;
            EXPECT_TRUE(requests.empty()) << "(" << start << ", " << end << ") found " << found;
        }
    }
}

// Clusters of one to several code points: a, e + accent, a flag, z.
TEST(Allocation, ClustersOneBlockOfTheResultSizeOrNone) {
    const char text[] = "ae\xcc\x81\xf0\x9f\x87\xba\xf0\x9f\x87\xb8z";
    const std::vector<size_t> offset = {0, 1, 4, 12, 13};
    expect_one_block_or_none(
        4, 7,
        [&](int64_t start, int64_t end) {
            return str_slice_graphemes(text, static_cast<int32_t>(start),
                                       static_cast<int32_t>(end));
        },
        offset);
    expect_one_block_or_none(
        4, 7,
        [&](int64_t start, int64_t end) {
            return str_slice_graphemes_n(text, sizeof text - 1, start, end);
        },
        offset);
}

TEST(Allocation, SpansAskForNothing) {
    const char text[] = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z";
    const size_t len = sizeof text - 1;
    const auto i32 = [](int64_t index) { return static_cast<int32_t>(index); };
    expect_no_block(14, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span(text, i32(start), i32(end), from, to);
    });
    expect_no_block(14, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_n(text, len, start, end, from, to);
    });
    expect_no_block(8, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_utf8(text, i32(start), i32(end), from, to);
    });
    expect_no_block(8, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_utf8_n(text, len, start, end, from, to);
    });
    expect_no_block(2, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_utf8("a\xc0\xafz", i32(start), i32(end), from, to);
    });
    expect_no_block(7, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_graphemes(text, i32(start), i32(end), from, to);
    });
    expect_no_block(7, [&](int64_t start, int64_t end, size_t *from, size_t *to) {
        return str_span_graphemes_n(text, len, start, end, from, to);
    });
}

TEST(Allocation, NoneForNullEmptyOrIllFormedInput) {
    requests.clear();
    recording = true;
    char *from_null = str_slice(nullptr, 0, 1);
    char *from_empty = str_slice("", 0, 0);
    char *from_null_buffer = str_slice_n(nullptr, 5, 0, 1);
    char *from_empty_buffer = str_slice_n("x", 0, 0, 0);
    char *from_ill_formed = str_slice_utf8("a\xc0\xafz", 0, 3);
    char *from_null_text = str_slice_utf8_n(nullptr, 5, 0, 1);
    recording = false;
    EXPECT_EQ(from_ill_formed, nullptr);
    EXPECT_EQ(from_null_text, nullptr);
    EXPECT_EQ(from_null, nullptr);
    EXPECT_EQ(from_empty, nullptr);
    EXPECT_EQ(from_null_buffer, nullptr);
    EXPECT_EQ(from_empty_buffer, nullptr);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
