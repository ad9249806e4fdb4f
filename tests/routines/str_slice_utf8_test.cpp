// str_slice_utf8 and str_slice_utf8_n, and their spans: known answers, every
// index pair near each length against the model, ill-formed bytes before,
// inside and after the slice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "exact_buffer.h"
#include "ill_formed_utf8.h"
#include "lengths.h"
#include "slice_model.h"
#include "span_checks.h"
#include "str_slice.h"
#include "utf8_checks.h"
#include "utf8_model.h"
#include "utf8_slice_model.h"

namespace {

using Request = std::pair<int64_t, int64_t>;

// One call of each routine against the model; `bytes` handed to str_slice_utf8_n
// in a buffer exactly its length, and to str_slice_utf8 with its terminator.
void expect_model_answers(const std::string &bytes, int64_t start, int64_t end) {
    const std::string where = testing::PrintToString(bytes) + " (" + std::to_string(start) + ", " +
                              std::to_string(end) + ")";
    const ExactBuffer buf(bytes);
    const Utf8ModelSlice want = utf8_model_slice(bytes, start, end);
    expect_span(
        [&](size_t *from, size_t *to) {
            return str_span_utf8_n(buf.data, bytes.size(), start, end, from, to);
        },
        want.found, want.from, want.to, "_n " + where);
    char *got = str_slice_utf8_n(buf.data, bytes.size(), start, end);
    if (want.found) {
        expect_slice(got, bytes.substr(want.from, want.to - want.from), "_n " + where);
    } else {
        expect_null(got, "_n " + where);
    }
    if (start < INT32_MIN || start > INT32_MAX || end < INT32_MIN || end > INT32_MAX) {
        return;
    }
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const Utf8ModelSlice want_text = utf8_model_slice(text, start, end);
    const auto start32 = static_cast<int32_t>(start);
    const auto end32 = static_cast<int32_t>(end);
    expect_span([&](size_t *from,
                    size_t *to) { return str_span_utf8(text.c_str(), start32, end32, from, to); },
                want_text.found, want_text.from, want_text.to, where);
    got = str_slice_utf8(text.c_str(), start32, end32);
    if (want_text.found) {
        expect_slice(got, text.substr(want_text.from, want_text.to - want_text.from), where);
    } else {
        expect_null(got, where);
    }
}

struct KnownAnswer {
    std::string bytes;
    int64_t start;
    int64_t end;
    std::string expected;  // empty: no result
};

const std::string kHello = "h\u00e9llo w\u00f6rld";  // 11 characters, 13 bytes
const std::string kCjk = "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8";  // 8 characters
const std::string kEmoji = "a\U0001f600b\U0001f389c";                         // 5 characters

const KnownAnswer kKnownAnswers[] = {
    {kHello, 0, 11, kHello},
    {kHello, 0, 2, "h\u00e9"},
    {kHello, 1, 2, "\u00e9"},
    {kHello, -5, -1, "w\u00f6rl"},
    {kHello, 6, 11, "w\u00f6rld"},
    {kHello, -11, 11, kHello},
    {kHello, 3, -3, "lo w\u00f6"},
    {kHello, 0, 12, ""},
    {kHello, 0, 13, ""},  // 13 bytes, but 11 characters
    {kHello, -12, 5, ""},
    {kHello, 0, -11, ""},
    {kHello, 11, 11, ""},
    {kHello, -1, 0, ""},
    {kCjk, 0, 2, "\u65e5\u672c"},
    {kCjk, -4, 8, "\u30c6\u30ad\u30b9\u30c8"},
    {kCjk, 2, -5, "\u8a9e"},
    {kCjk, -8, -7, "\u65e5"},
    {kCjk, 0, 9, ""},
    {kEmoji, 1, 2, "\U0001f600"},
    {kEmoji, -2, -1, "\U0001f389"},
    {kEmoji, 1, -1, "\U0001f600b\U0001f389"},
    {kEmoji, 0, 6, ""},
    {"", 0, 0, ""},
    {"", 0, 1, ""},
    {"", -1, 0, ""},
};

TEST(StrSliceUtf8, KnownAnswers) {
    for (const KnownAnswer &k : kKnownAnswers) {
        const std::string where = testing::PrintToString(k.bytes) + " (" + std::to_string(k.start) +
                                  ", " + std::to_string(k.end) + ")";
        const ExactBuffer buf(k.bytes);
        const auto start = static_cast<int32_t>(k.start);
        const auto end = static_cast<int32_t>(k.end);
        char *terminated = str_slice_utf8(k.bytes.c_str(), start, end);
        char *known_length = str_slice_utf8_n(buf.data, k.bytes.size(), k.start, k.end);
        if (k.expected.empty()) {
            expect_null(terminated, where);
            expect_null(known_length, "_n " + where);
        } else {
            expect_slice(terminated, k.expected, where);
            expect_slice(known_length, k.expected, "_n " + where);
        }
    }
}

// U+0000 is a character of str_slice_utf8_n's buffer; str_slice_utf8 stops there.
TEST(StrSliceUtf8, NulIsACharacterOfTheBuffer) {
    const std::string bytes("\u00e9\0\u4e2d\0\U0001f600", 11);
    const ExactBuffer buf(bytes);
    const struct {
        int64_t start, end;
        std::string expected;
    } kCases[] = {
        {0, 5, bytes},
        {1, 4, std::string("\0\u4e2d\0", 5)},
        {-2, -1, std::string("\0", 1)},
        {-5, 1, "\u00e9"},
        {0, 6, ""},
    };
    for (const auto &c : kCases) {
        const std::string where = std::to_string(c.start) + ", " + std::to_string(c.end);
        char *got = str_slice_utf8_n(buf.data, bytes.size(), c.start, c.end);
        if (c.expected.empty()) {
            expect_null(got, where);
        } else {
            expect_slice(got, c.expected, where);
        }
    }
    expect_slice(str_slice_utf8(bytes.c_str(), 0, 1), "\u00e9", "up to the NUL");
    expect_null(str_slice_utf8(bytes.c_str(), 0, 2), "past the NUL");
    expect_slice(str_slice_utf8(bytes.c_str(), -1, 1), "\u00e9", "the NUL ends the text");
}

TEST(StrSliceUtf8, NullOrUnusableInput) {
    const Request kRequests[] = {{0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {INT64_MIN, INT64_MAX}};
    const char text[] = "h\xc3\xa9llo";
    for (const auto &[start, end] : kRequests) {
        const std::string where = std::to_string(start) + ", " + std::to_string(end);
        expect_null(str_slice_utf8(nullptr, static_cast<int32_t>(start), static_cast<int32_t>(end)),
                    where);
        expect_null(str_slice_utf8_n(nullptr, 6, start, end), where);
        expect_null(str_slice_utf8_n(text, 0, start, end), where);
        for (size_t len : lengths_above_int64_max()) {
            expect_null(str_slice_utf8_n(text, len, start, end), where);
        }
    }
}

// Characters at the edges of each encoded length, among ASCII runs long
// enough for any eight-byte step.
const char32_t kEdgeCodePoints[] = {
    U'a',  U'b',   U'c',   U'd',   U'e',    U'f',     U'g', U'h',  U'i',    0x7F,   0x80,    0x7FF,
    0x800, 0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF, U'j', U'k',  0xE9,    0x4E2D, 0x1F600, U'l',
    U'm',  U'n',   U'o',   U'p',   U'q',    U'r',     U's', 0x7FF, 0x10000, 0x800,
};

// The first `chars` characters, cycling through the edges; `nul` puts U+0000 among them.
std::string text_of(size_t chars, bool nul) {
    std::string out;
    const size_t cycle = sizeof kEdgeCodePoints / sizeof kEdgeCodePoints[0];
    for (size_t i = 0; i < chars; i++) {
        const char32_t cp = kEdgeCodePoints[(i * 5 + chars) % cycle];
        out += encode(nul && i % 7 == 3 ? 0 : cp);
    }
    return out;
}

TEST(StrSliceUtf8, AgreesWithModelNearEveryLength) {
    for (size_t chars = 0; chars <= 40; chars++) {
        for (bool nul : {false, true}) {
            const std::string bytes = text_of(chars, nul);
            const auto len = static_cast<int64_t>(chars);
            const std::vector<int64_t> indexes = indexes_around(
                len, {INT64_MIN, INT64_MIN + 1, int64_t{INT32_MIN}, int64_t{INT32_MIN} + 1,
                      int64_t{INT32_MAX}, INT64_MAX - 1, INT64_MAX});
            for (int64_t start : indexes) {
                for (int64_t end : indexes) {
                    expect_model_answers(bytes, start, end);
                }
            }
        }
    }
}

// A terminated text is measured as it is walked, a piece at a time: slices
// and heads of a long one that end around every place a piece of a power of
// two could end, and an ill-formed byte there.
TEST(StrSliceUtf8, LongTerminatedTextsMeasuredInPieces) {
    const std::string bytes = text_of(16000, false);
    const std::vector<size_t> starts = well_formed_prefix(bytes);
    ASSERT_EQ(starts.back(), bytes.size());
    for (size_t edge = 8192; edge < bytes.size(); edge += 8192) {
        for (size_t k = 0; k + 1 < starts.size(); k++) {
            if (starts[k] + 80 < edge || starts[k] > edge + 80) {
                continue;
            }
            expect_model_answers(bytes, 0, static_cast<int64_t>(k));
            expect_model_answers(bytes, static_cast<int64_t>(k) - 1, -1);
            size_t to = 0;
            ASSERT_EQ(str_head_utf8(bytes.c_str(), k, SIZE_MAX, &to), 1) << k;
            ASSERT_EQ(to, starts[k]) << k;
            ASSERT_EQ(str_head_utf8(bytes.c_str(), SIZE_MAX, starts[k], &to), 1) << k;
            ASSERT_EQ(to, starts[k]) << k;
            // A lone continuation byte where character k began: every walk
            // that reaches it refuses.
            std::string bad = bytes;
            bad.insert(starts[k], "\x80");
            size_t from = 0;
            EXPECT_EQ(str_span_utf8(bad.c_str(), 0, static_cast<int32_t>(k) + 1, &from, &to), 0)
                << k;
            EXPECT_EQ(str_head_utf8(bad.c_str(), k + 1, SIZE_MAX, &to), 0) << k;
            ASSERT_EQ(str_head_utf8(bad.c_str(), k, SIZE_MAX, &to), 1) << k;
            EXPECT_EQ(to, starts[k]) << k;
        }
    }
    expect_model_answers(bytes, 0, static_cast<int64_t>(starts.size()) - 1);
}

// The ill-formed table, placed among good text. The answer follows from which
// characters the call looks at: a slice before the bad bytes is met by
// non-negative indexes alone, one after them by negative indexes alone; every
// other walk, and every copy, meets them.
// Text around the bad bytes: 12 characters before, 12 after, mixed widths.
const std::string kBefore = "ab\u00e9cd\u4e2def\U0001f600ghi";
const std::string kAfter = "jk\u00f6lm\u65e5no\U0001f389pqr";
constexpr int64_t kSide = 12;

enum class Place { before, inside, after };

// Requests of every sign for a slice before, around or after the bad bytes,
// counting them as one character; with `after_bad` false nothing follows them.
std::vector<std::pair<Place, Request>> requests_around(bool after_bad) {
    const int64_t n = kSide + 1 + (after_bad ? kSide : 0);  // characters, the bad bytes as one
    std::vector<std::pair<Place, Request>> out;
    auto add = [&](Place place, int64_t from, int64_t to) {
        out.push_back({place, {from, to}});
        out.push_back({place, {from - n, to - n}});
        if (to < n) {
            out.push_back({place, {from, to - n}});
        }
        out.push_back({place, {from - n, to}});
    };
    add(Place::before, 2, 9);
    add(Place::before, 0, kSide);  // right up to the bad bytes
    add(Place::inside, kSide - 2, kSide + 1);
    add(Place::inside, kSide, kSide + 1);
    if (after_bad) {
        add(Place::after, kSide + 1, n);  // right after them
        add(Place::after, kSide + 4, n - 2);
    }
    return out;
}

// Where a slice of good characters [from, to) lies in kBefore + `bad` + kAfter,
// the bad bytes counted as one character; it lies wholly before or after them.
std::pair<size_t, size_t> good_span(int64_t from, int64_t to, int64_t n, size_t bad_bytes) {
    const std::string text = kBefore + "?" + kAfter;
    const std::vector<size_t> starts = well_formed_prefix(text);
    from = from < 0 ? from + n : from;
    to = to < 0 ? to + n : to;
    const size_t shift = from > kSide ? bad_bytes - 1 : 0;
    return {starts[static_cast<size_t>(from)] + shift, starts[static_cast<size_t>(to)] + shift};
}

class IllFormedBytes : public testing::TestWithParam<IllFormed> {};

void check_placements(const std::string &bad, const std::string &bytes, bool after_bad,
                      bool terminated_too) {
    const int64_t n = kSide + 1 + (after_bad ? kSide : 0);
    const ExactBuffer buf(bytes);
    for (const auto &[place, request] : requests_around(after_bad)) {
        const auto [start, end] = request;
        const std::string where = testing::PrintToString(bytes) + " (" + std::to_string(start) +
                                  ", " + std::to_string(end) + ")";
        const bool unseen = (place == Place::before && start >= 0 && end >= 0) ||
                            (place == Place::after && start < 0 && end < 0);
        const auto start32 = static_cast<int32_t>(start);
        const auto end32 = static_cast<int32_t>(end);
        const auto [from, to] =
            unseen ? good_span(start, end, n, bad.size()) : std::pair<size_t, size_t>{0, 0};
        expect_span(
            [&, start = start, end = end](size_t *f, size_t *t) {
                return str_span_utf8_n(buf.data, bytes.size(), start, end, f, t);
            },
            unseen, from, to, "_n " + where);
        char *known_length = str_slice_utf8_n(buf.data, bytes.size(), start, end);
        char *terminated = nullptr;
        if (terminated_too) {
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_utf8(bytes.c_str(), start32, end32, f, t);
                },
                unseen, from, to, where);
            terminated = str_slice_utf8(bytes.c_str(), start32, end32);
        }
        if (unseen) {
            const std::string want = bytes.substr(from, to - from);
            expect_slice(known_length, want, "_n " + where);
            if (terminated_too) {
                expect_slice(terminated, want, where);
            }
        } else {
            expect_null(known_length, "_n " + where);
            expect_null(terminated, where);
        }
    }
}

TEST_P(IllFormedBytes, AmongGoodText) {
    check_placements(GetParam().bad, kBefore + GetParam().bad + kAfter, true, true);
}

// Truncated or not, bad bytes at the very end of the buffer.
TEST_P(IllFormedBytes, AtTheBufferEnd) {
    check_placements(GetParam().bad, kBefore + GetParam().bad, false, true);
}

// Before a NUL: str_slice_utf8's string ends there; str_slice_utf8_n reads on.
TEST_P(IllFormedBytes, BeforeANul) {
    check_placements(GetParam().bad,
                     kBefore + GetParam().bad + std::string(1, '\0') + kAfter.substr(1), true,
                     false);
    const std::string bytes = kBefore + GetParam().bad + std::string(1, '\0') + kAfter;
    expect_slice(str_slice_utf8(bytes.c_str(), 1, 4), "b\u00e9c", "prefix before the NUL");
    expect_null(str_slice_utf8(bytes.c_str(), -3, -1), "suffix before the NUL");
    expect_null(str_slice_utf8(bytes.c_str(), 0, kSide + 1), "over the bad bytes");
}

// `ahead` characters, then the row's bad bytes, then `after`: a slice that
// reaches the bad bytes gives NULL, one that stops short of them does not.
void check_bad_bytes_at(const std::string &bad, int64_t ahead, char32_t filler,
                        const std::string &after) {
    std::string before;
    for (int64_t i = 0; i < ahead; i++) {
        before += encode(i % 3 == 0 ? filler : U'x');
    }
    const std::string bytes = before + bad + after;
    const std::string where = testing::PrintToString(bytes);
    const ExactBuffer buf(bytes);
    const auto ahead32 = static_cast<int32_t>(ahead);
    // Past them by less than a step, and by more than one.
    for (const int64_t past : {20, 45, 60}) {
        expect_null(str_slice_utf8(bytes.c_str(), 0, ahead32 + static_cast<int32_t>(past)),
                    where + " to " + std::to_string(past) + " past");
        expect_null(str_slice_utf8_n(buf.data, bytes.size(), 0, ahead + past),
                    "_n " + where + " to " + std::to_string(past) + " past");
    }
    if (ahead > 0) {
        expect_slice(str_slice_utf8(bytes.c_str(), 0, ahead32), before, where);
        expect_slice(str_slice_utf8_n(buf.data, bytes.size(), 0, ahead), before, "_n " + where);
    }
}

// Long texts, so that the bad bytes fall at every offset of a block of any
// width up to 32 bytes, after ASCII or multi-byte characters and before both,
// and a walk goes on past them by more than a step.
TEST_P(IllFormedBytes, AtEveryOffsetOfALongText) {
    const char32_t kFillers[] = {U'a', 0xE9, 0x4E2D, 0x1F600};
    for (const std::string &after : {text_of(80, false), std::string(80, 'z')}) {
        for (const char32_t filler : kFillers) {
            for (int64_t ahead = 0; ahead < 40; ahead++) {
                check_bad_bytes_at(GetParam().bad, ahead, filler, after);
            }
        }
    }
}

// Requests that walk back over most of a long text, many blocks of it, and
// over the bad bytes wherever the model says they are passed; and, with a
// start found back from the very end and an end at the `good` characters
// before the bad bytes, walks back of fewer than a block that begin there.
void expect_walked_back(const std::string &bytes, int64_t good) {
    const auto len = static_cast<int64_t>(bytes.size());
    const Request kRequests[] = {{-len, -1},   {-len, -130}, {0, -130},   {1, -150},   {-200, -130},
                                 {-131, -130}, {-2, -1},     {-20, good}, {-40, good}, {-63, good}};
    for (const auto &[start, end] : kRequests) {
        expect_model_answers(bytes, start, end);
    }
}

// The bad bytes at the very end of 200 to 400 bytes, ASCII or mixed, so that
// the text ends inside a character at every offset of a block; and at every
// offset of 400 bytes of ASCII, where the blocks before and after them are
// ASCII.
TEST_P(IllFormedBytes, WalkedBackOverInLongTexts) {
    const std::string &bad = GetParam().bad;
    for (size_t bytes = 200; bytes <= 400; bytes++) {
        expect_walked_back(std::string(bytes, 'a') + bad, static_cast<int64_t>(bytes));
    }
    for (size_t chars = 60; chars <= 160; chars++) {
        expect_walked_back(text_of(chars, false) + bad, static_cast<int64_t>(chars));
    }
    const std::string ascii(400, 'a');
    for (size_t at = 0; at <= ascii.size(); at++) {
        expect_walked_back(ascii.substr(0, at) + bad + ascii.substr(at), static_cast<int64_t>(at));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IllFormedBytes, testing::ValuesIn(kIllFormed),
                         [](const testing::TestParamInfo<IllFormed> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
