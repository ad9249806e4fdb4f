// What each routine may read, shown with unreadable pages: with both indexes
// non-negative nothing past the slice, not even a terminator; the known-length
// forms nothing outside the slice (and, for a negative index, the characters
// between it and the end) whatever the signs; the cluster routines nothing
// past the code point after the slice, and with negative indexes nothing before
// the code point before it. The span forms read what their allocating twins
// read.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "span_checks.h"
#include "str_slice.h"
#include "utf8_checks.h"
#include "utf8_model.h"

namespace {

using Request = std::pair<int64_t, int64_t>;

// One readable page between two unreadable ones: a buffer may be said to run
// on into them, but any read outside the readable page faults.
class GuardedPage : public testing::Test {
  protected:
    void SetUp() override {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        map = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        middle = static_cast<char *>(map) + page;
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

// A page of non-NUL bytes right before an unreadable page: with both indexes
// non-negative, str_slice may read bytes [0, end) and must not touch byte end.
TEST_F(GuardedPage, StrSliceReadsNoFurtherThanTheEnd) {
    char *text = middle;
    std::memset(text, 'y', page);
    text[0] = 'a';
    text[page - 1] = 'z';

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

    expect_span([&](size_t *f, size_t *t) { return str_span(text, 0, end, f, t); }, true, 0, page,
                "span of the page");
    expect_span([&](size_t *f, size_t *t) { return str_span(text, end - 1, end, f, t); }, true,
                page - 1, page, "span of the last byte");
}

// A buffer whose bytes outside [from, to) lie on unreadable pages: one readable
// page in the middle, with `before` bytes of the buffer ahead of it and
// `after` bytes behind it. Any read outside the slice faults.
class GuardedBuffer : public GuardedPage {
  protected:
    void SetUp() override {
        GuardedPage::SetUp();
        for (size_t i = 0; i < page; i++) {
            middle[i] = static_cast<char>(i % 251);  // NULs among them
        }
    }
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
        expect_span([&, start = start, end = end](
                        size_t *f, size_t *t) { return str_span_n(buf, len, start, end, f, t); },
                    true, static_cast<size_t>(from), static_cast<size_t>(to),
                    std::to_string(start) + ", " + std::to_string(end));
        char *got = str_slice_n(buf, len, start, end);
        ASSERT_NE(got, nullptr) << start << ", " << end;
        EXPECT_EQ(std::memcmp(got, buf + from, static_cast<size_t>(to - from)), 0);
        EXPECT_EQ(got[to - from], '\0');
        std::free(got);
    }
}

// Good text filling one readable page exactly, with unreadable pages on both
// sides: a buffer may run on into them, but only the slice's characters (and,
// for a negative index, those between it and the end) may be read.
class GuardedText : public GuardedPage {
  protected:
    void SetUp() override {
        GuardedPage::SetUp();
        const char32_t kPattern[] = {U'a', 0xE9, 0x4E2D, 0x1F600, U'b', U'c', U'd',
                                     U'e', U'f', U'g',   U'h',    U'i', 0x7FF};
        std::string text;
        for (size_t i = 0;; i++) {
            const std::string next = encode(kPattern[i % (sizeof kPattern / sizeof kPattern[0])]);
            if (text.size() + next.size() > page) {
                break;
            }
            text += next;
        }
        text.resize(page, 'z');
        std::memcpy(middle, text.data(), page);
        chars = static_cast<int64_t>(well_formed_prefix(text).size() - 1);
        ASSERT_TRUE(is_well_formed(text));
    }
    std::string page_text() const {
        return std::string(middle, page);
    }
    int64_t chars = 0;
};

// Non-negative indexes: the page is the whole slice and nothing follows it
// that may be read, not even a terminator.
TEST_F(GuardedText, ForwardReadsNothingPastTheSlice) {
    const std::string text = page_text();
    const std::vector<size_t> starts = well_formed_prefix(text);
    for (int64_t from : {int64_t{0}, int64_t{1}, chars - 9, chars - 1}) {
        const std::string want = text.substr(starts[static_cast<size_t>(from)]);
        expect_slice(
            str_slice_utf8(middle, static_cast<int32_t>(from), static_cast<int32_t>(chars)), want,
            "from " + std::to_string(from));
        expect_slice(str_slice_utf8_n(middle, page + 100, from, chars), want,
                     "_n from " + std::to_string(from));
        const auto from32 = static_cast<int32_t>(from);
        const auto chars32 = static_cast<int32_t>(chars);
        expect_span(
            [&](size_t *f, size_t *t) { return str_span_utf8(middle, from32, chars32, f, t); },
            true, starts[static_cast<size_t>(from)], page, "span from " + std::to_string(from));
        expect_span(
            [&](size_t *f, size_t *t) {
                return str_span_utf8_n(middle, page + 100, from, chars, f, t);
            },
            true, starts[static_cast<size_t>(from)], page, "_n span from " + std::to_string(from));
    }
}

// Negative indexes: the buffer starts on the unreadable page before.
TEST_F(GuardedText, BackwardReadsNothingBeforeTheSlice) {
    const std::string text = page_text();
    const std::vector<size_t> starts = well_formed_prefix(text);
    const size_t ahead = 100;
    for (int64_t to : {int64_t{-1}, int64_t{-8}, -chars + 1}) {
        const auto to_byte = starts[static_cast<size_t>(chars + to)];
        expect_slice(str_slice_utf8_n(middle - ahead, ahead + page, -chars, to),
                     text.substr(0, to_byte), "to " + std::to_string(to));
        expect_span(
            [&](size_t *f, size_t *t) {
                return str_span_utf8_n(middle - ahead, ahead + page, -chars, to, f, t);
            },
            true, ahead, ahead + to_byte, "span to " + std::to_string(to));
    }
}

// Continuation bytes with no lead at the very start of a buffer that follows
// an unreadable page: a backward walk over them ends in NULL at the first
// byte, never reading the one before. Texts of every length from one block to
// several, so that the walk's wide steps end at every distance from the start.
TEST_F(GuardedPage, BackwardStopsAtTheFirstByte) {
    const char32_t kPattern[] = {U'a', 0xE9, U'b', 0x4E2D, U'c', 0x1F600, U'd', U'e'};
    std::string body;
    std::vector<size_t> lengths;  // body characters at each length tried
    for (size_t i = 0; body.size() < 300; i++) {
        body += encode(kPattern[i % (sizeof kPattern / sizeof kPattern[0])]);
        lengths.push_back(body.size());
    }
    for (size_t lone = 1; lone <= 3; lone++) {
        for (size_t count = 2; count <= lengths.size(); count++) {
            const std::string text = std::string(lone, '\x80') + body.substr(0, lengths[count - 1]);
            std::memcpy(middle, text.data(), text.size());
            const auto chars = static_cast<int64_t>(count);
            const std::string where =
                std::to_string(lone) + " lone, " + std::to_string(count) + " characters";
            const size_t last = lengths[count - 1] - lengths[count - 2];
            expect_slice(str_slice_utf8_n(middle, text.size(), -chars, -1),
                         text.substr(lone, text.size() - lone - last), where);
            expect_null(str_slice_utf8_n(middle, text.size(), -chars - 1, -1),
                        "one more, " + where);
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_utf8_n(middle, text.size(), -chars - 1, -1, f, t);
                },
                false, 0, 0, "span of one more, " + where);
            // Every character of the pattern is a cluster of its own; the
            // code point before the first cluster is examined, so the lone
            // bytes are met one cluster sooner.
            const size_t first = lengths[0];
            if (count > 2) {
                expect_slice(str_slice_graphemes_n(middle, text.size(), 1 - chars, -1),
                             text.substr(lone + first, text.size() - lone - first - last),
                             "clusters, " + where);
            }
            expect_null(str_slice_graphemes_n(middle, text.size(), -chars, -1),
                        "clusters, one more, " + where);
            expect_null(str_slice_graphemes_n(middle, text.size(), -chars - 1, -1),
                        "clusters, two more, " + where);
        }
    }
}

// Far more characters asked for than there are, back from the end of ASCII
// texts that begin the page: the walks take whole blocks, two at a step, and
// must stop at the first byte with any number of blocks' room before it.
TEST_F(GuardedPage, FarPastTheStartFromTheEnd) {
    for (size_t len = 150; len <= 260; len++) {
        std::memset(middle, 'a', len);
        middle[len] = '\0';
        const auto n = static_cast<int64_t>(len);
        for (const int64_t start : {int64_t{INT32_MIN}, -n - 100, -n - 1}) {
            const std::string where = std::to_string(len) + " bytes from " + std::to_string(start);
            const auto start32 = static_cast<int32_t>(start);
            expect_null(str_slice_utf8_n(middle, len, start, -1), "utf8_n " + where);
            expect_null(str_slice_utf8(middle, start32, -1), "utf8 " + where);
            expect_null(str_slice_graphemes_n(middle, len, start, -1), "graphemes_n " + where);
            expect_null(str_slice_graphemes(middle, start32, -1), "graphemes " + where);
            expect_span(
                [&](size_t *f, size_t *t) { return str_span_utf8_n(middle, len, start, -1, f, t); },
                false, 0, 0, "span " + where);
        }
        expect_slice(str_slice_utf8_n(middle, len, -n, -1), std::string(len - 1, 'a'),
                     std::to_string(len) + " bytes, all of them");
    }
}

// Short requests over ASCII, which the cluster walks answer from the bytes at
// once: each reads the code point after its result and nothing past it, up to
// the last byte of the page, and with negative indexes the code point before
// it and nothing before, down to the page's first byte. Every length to past
// a block.
TEST_F(GuardedPage, ShortAsciiClustersReadOnlyTheirNeighbours) {
    std::memset(middle, 'a', page);
    const size_t beyond = 64;
    for (size_t len = 3; len <= 140; len++) {
        const auto n = static_cast<int64_t>(len);
        const std::string where = std::to_string(len) + " bytes";
        // The last byte of the page is the code point after the result.
        const char *late = middle + page - len;
        expect_span(
            [&](size_t *f, size_t *t) {
                return str_span_graphemes_n(late, len + beyond, 0, n - 1, f, t);
            },
            true, 0, len - 1, "ahead, " + where);
        expect_span(
            [&](size_t *f, size_t *t) { return str_span_graphemes_n(late, len, 0, n, f, t); }, true,
            0, len, "ahead to the end, " + where);
        // The page's first byte is the code point before the result.
        const char *early = middle - beyond;
        expect_span(
            [&](size_t *f, size_t *t) {
                return str_span_graphemes_n(early, beyond + len, 1 - n, -1, f, t);
            },
            true, beyond + 1, beyond + len - 1, "back, " + where);
        expect_span(
            [&](size_t *f, size_t *t) { return str_span_graphemes_n(middle, len, -n, -1, f, t); },
            true, 0, len - 1, "back to the start, " + where);
    }
}

// Runs of three-byte characters, which the code-point walks take a word each,
// then up to three ASCII letters: ending at the page's end, a slice from the
// start reads nothing past it, not even a terminator; the same backward from
// the page's start, with the letters first. Every count to past a block.
TEST_F(GuardedPage, ThreeByteRunsReadOnlyTheSlice) {
    const std::string ideograph = "\u4E2D";
    const size_t beyond = 64;
    for (size_t letters = 0; letters <= 3; letters++) {
        for (size_t count = 1; count <= 70; count++) {
            std::string run;
            for (size_t i = 0; i < count; i++) {
                run += ideograph;
            }
            const std::string ahead = run + std::string(letters, 'a');
            const auto n = static_cast<int64_t>(count + letters);
            const std::string where =
                std::to_string(count) + " ideographs and " + std::to_string(letters) + " letters";
            char *late = middle + page - ahead.size();
            std::copy(ahead.begin(), ahead.end(), late);  // no terminator: the page ends
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_utf8_n(late, ahead.size() + beyond, 0, n, f, t);
                },
                true, 0, ahead.size(), "ahead, " + where);
            expect_slice(str_slice_utf8(late, 0, static_cast<int32_t>(n)), ahead,
                         "terminated, ahead, " + where);
            const std::string back = std::string(letters, 'a') + run;
            std::copy(back.begin(), back.end(), middle);
            const char *early = middle - beyond;
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_utf8_n(early, beyond + back.size(), -n, -1, f, t);
                },
                n > 1, beyond, beyond + back.size() - ideograph.size(), "back, " + where);
        }
    }
}

// Code points found back, the slice starting at the readable page's first
// byte and the buffer said to begin 100 bytes before it: nothing before the
// slice is read, for every count of characters to past two blocks of ASCII,
// accented letters, ideographs, emoji and a mix, so that the walk's steps
// back, which read the bytes before them as their first ones' predecessors,
// end at every distance from the slice's start.
TEST_F(GuardedPage, CharactersFoundBackReadNothingBeforeTheSlice) {
    const std::pair<const char *, std::u32string> kKinds[] = {
        {"ASCII", U"a"},
        {"accents", U"\u00E9"},
        {"ideographs", U"\u4E2D"},
        {"emoji", U"\U0001F600"},
        {"mixed", U"a\u00E9b\u4E2Dc\U0001F600de"}};
    const size_t ahead = 100;
    for (const auto &[name, kind] : kKinds) {
        std::string body;
        for (size_t count = 1; count <= 140; count++) {
            body += encode(kind[(count - 1) % kind.size()]);
            const std::string text = body + "z";
            std::copy(text.begin(), text.end(), middle);
            const char *buf = middle - ahead;
            const auto n = static_cast<int64_t>(count);
            const std::string where = std::to_string(count) + " characters, " + name;
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_utf8_n(buf, ahead + text.size(), -n - 1, -1, f, t);
                },
                true, ahead, ahead + body.size(), where);
            size_t from = 0;
            EXPECT_EQ(str_tail_utf8_n(buf, ahead + body.size(), count, SIZE_MAX, &from), 1)
                << "tail, " << where;
            EXPECT_EQ(from, ahead) << "tail, " << where;
        }
    }
}

// Clusters of ideographs or Hangul syllables found back, each by its bytes
// alone (the walk reads four at once while enough are wanted), read the code
// point before them and nothing before it, whatever its length (the buffer
// is said to begin 100 bytes into the unreadable page before), nor anything
// before a buffer that begins with them, even asked for more, or for many
// more.
TEST_F(GuardedPage, IdeographsAndSyllablesFoundBackReadNothingBeforeTheCodePointBefore) {
    for (const std::string unit : {"\u4E2D", "\uD55C"}) {
        for (const std::string before : {"", "a", "\u00E9", "\u0301", "\u4E00", "\U0001F600"}) {
            const size_t ahead = before.empty() ? 0 : 100;
            for (size_t count = 1; count <= 70; count++) {
                std::string text = before;
                for (size_t i = 0; i < count; i++) {
                    text += unit;
                }
                std::copy(text.begin(), text.end(), middle);
                const auto n = static_cast<int64_t>(count);
                const std::string where = std::to_string(count) + " of " + unit + " after " +
                                          std::to_string(before.size()) + " bytes";
                expect_span(
                    [&](size_t *f, size_t *t) {
                        return str_span_graphemes_n(middle - ahead, ahead + text.size(), -n, -1, f,
                                                    t);
                    },
                    count > 1, ahead + before.size(), ahead + text.size() - 3, where);
                if (before.empty()) {
                    for (const int64_t more : {int64_t{1}, int64_t{8}}) {
                        expect_span(
                            [&](size_t *f, size_t *t) {
                                return str_span_graphemes_n(middle, text.size(), -n - more, -1, f,
                                                            t);
                            },
                            false, 0, 0, std::to_string(more) + " more, " + where);
                    }
                }
            }
        }
    }
}

// The same for clusters that have a property (controls of one to three
// bytes, each a cluster of its own), which the walk back reads a word at a
// time while enough of them are wanted.
TEST_F(GuardedPage, ControlsFoundBackReadNothingBeforeTheCodePointBefore) {
    for (const std::string unit : {"\r", "\x01", "\u00AD", "\u200B"}) {
        for (const std::string before : {"", "a", "\u00E9", "\u4E00", "\U0001F600"}) {
            const size_t ahead = before.empty() ? 0 : 100;
            for (size_t count = 1; count <= 12; count++) {
                std::string text = before;
                for (size_t i = 0; i < count; i++) {
                    text += unit;
                }
                std::copy(text.begin(), text.end(), middle);
                const auto n = static_cast<int64_t>(count);
                const std::string where = std::to_string(count) + " controls of " +
                                          std::to_string(unit.size()) + " bytes after " +
                                          std::to_string(before.size()) + " bytes";
                expect_span(
                    [&](size_t *f, size_t *t) {
                        return str_span_graphemes_n(middle - ahead, ahead + text.size(), -n, -1, f,
                                                    t);
                    },
                    count > 1, ahead + before.size(), ahead + text.size() - unit.size(), where);
                if (before.empty()) {
                    expect_span(
                        [&](size_t *f, size_t *t) {
                            return str_span_graphemes_n(middle, text.size(), -n - 1, -1, f, t);
                        },
                        false, 0, 0, "one more, " + where);
                }
            }
        }
    }
}

// One readable page of clusters of every kind, padded with 'z' (each a
// cluster), between unreadable pages.
class GuardedClusters : public GuardedPage {
  protected:
    void SetUp() override {
        GuardedPage::SetUp();
        const char *const kClusters[] = {"a",
                                         "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                         "e\u0301",
                                         "\U0001F1FA\U0001F1F8",
                                         "\u0915\u094D\u0924",
                                         "\u4E2D",
                                         "\r\n",
                                         "\u1100\u1161\u11A8"};
        std::string text;
        for (size_t i = 0;; i++) {
            const std::string next = kClusters[i % (sizeof kClusters / sizeof kClusters[0])];
            if (text.size() + next.size() > page) {
                break;
            }
            starts.push_back(text.size());
            text += next;
        }
        for (; text.size() < page; text += 'z') {
            starts.push_back(text.size());
        }
        starts.push_back(page);
        std::memcpy(middle, text.data(), page);
    }
    // Bytes [starts[from], starts[to]) of the page.
    std::string clusters(size_t from, size_t to) const {
        return std::string(middle + starts[from], starts[to] - starts[from]);
    }
    std::vector<size_t> starts;  // where each cluster begins, then the page's end
};

// Heads on a buffer said to run on past the page, tails on one said to start
// before it: each reads what its result holds and what decides where it
// ends, and nothing beyond; counts and validation read the text alone.
TEST_F(GuardedClusters, HeadsTailsAndCountsReadOnlyWhatDecidesThem) {
    const size_t count = starts.size() - 1;
    const size_t beyond = 64;
    size_t code_points = 0;
    ASSERT_EQ(str_count_utf8_n(middle, page, &code_points), 1);
    size_t clusters = 0;
    ASSERT_EQ(str_count_graphemes_n(middle, page, &clusters), 1);
    EXPECT_EQ(clusters, count);
    EXPECT_EQ(str_valid_utf8_n(middle, page), page);

    size_t to = 0;
    // All but the last cluster: its first code point is examined, nothing after.
    ASSERT_EQ(str_head_graphemes_n(middle, page + beyond, count - 1, SIZE_MAX, &to), 1);
    EXPECT_EQ(to, starts[count - 1]);
    ASSERT_EQ(str_head_graphemes(middle, count - 1, SIZE_MAX, &to), 1);
    EXPECT_EQ(to, starts[count - 1]);
    // A byte budget at the last cluster: nothing past the code point that starts there.
    ASSERT_EQ(str_head_graphemes_n(middle, page + beyond, SIZE_MAX, starts[count - 1], &to), 1);
    EXPECT_EQ(to, starts[count - 1]);
    ASSERT_EQ(str_head_graphemes(middle, SIZE_MAX, starts[count - 1], &to), 1);
    EXPECT_EQ(to, starts[count - 1]);
    // Every code point of the page, by count or by bytes: nothing past it.
    for (const auto &[units, bytes] : {std::pair<size_t, size_t>{code_points, SIZE_MAX},
                                       std::pair<size_t, size_t>{SIZE_MAX, page}}) {
        ASSERT_EQ(str_head_utf8_n(middle, page + beyond, units, bytes, &to), 1);
        EXPECT_EQ(to, page);
        ASSERT_EQ(str_head_utf8(middle, units, bytes, &to), 1);
        EXPECT_EQ(to, page);
    }

    const char *early = middle - beyond;
    size_t from = 0;
    // All but the first cluster: the code point before them is examined, nothing before.
    ASSERT_EQ(str_tail_graphemes_n(early, page + beyond, count - 1, SIZE_MAX, &from), 1);
    EXPECT_EQ(from, beyond + starts[1]);
    ASSERT_EQ(str_tail_graphemes_n(early, page + beyond, SIZE_MAX, page - starts[1], &from), 1);
    EXPECT_EQ(from, beyond + starts[1]);
    for (const auto &[units, bytes] : {std::pair<size_t, size_t>{code_points, SIZE_MAX},
                                       std::pair<size_t, size_t>{SIZE_MAX, page}}) {
        ASSERT_EQ(str_tail_utf8_n(early, page + beyond, units, bytes, &from), 1);
        EXPECT_EQ(from, beyond);
    }
}

// A code point cut by the byte budget: a code point head reads its lead
// alone, a tail the continuation bytes inside the budget alone. A cluster
// head or tail reads all of it, as whether it joins decides where the
// result ends, and nothing past it.
TEST_F(GuardedPage, BudgetsStopAtACodePointsEdge) {
    // Bytes placed as they are, with no terminator.
    const auto put = [](char *at, const std::string &bytes) {
        std::copy(bytes.begin(), bytes.end(), at);
    };
    char *last = middle + page - 3;
    put(last, "ab\xe2");  // "\xe2\x82\xac" would run on past the page
    size_t to = 0;
    ASSERT_EQ(str_head_utf8_n(last, 5, SIZE_MAX, 3, &to), 1);
    EXPECT_EQ(to, 2U);
    ASSERT_EQ(str_head_utf8(last, SIZE_MAX, 3, &to), 1);
    EXPECT_EQ(to, 2U);
    last = middle + page - 5;
    put(last, "ab\xe2\x82\xac");
    ASSERT_EQ(str_head_graphemes_n(last, 9, SIZE_MAX, 3, &to), 1);
    EXPECT_EQ(to, 2U);
    ASSERT_EQ(str_head_graphemes(last, SIZE_MAX, 3, &to), 1);
    EXPECT_EQ(to, 2U);

    put(middle, std::string("\x82\xac") + "cd");  // its lead, \xe2, lies before the page
    size_t from = 0;
    ASSERT_EQ(str_tail_utf8_n(middle - 1, 5, SIZE_MAX, 4, &from), 1);
    EXPECT_EQ(from, 3U);
    put(middle, std::string("\xe2\x82\xac") + "cd");
    ASSERT_EQ(str_tail_graphemes_n(middle - 1, 6, SIZE_MAX, 4, &from), 1);
    EXPECT_EQ(from, 4U);
}

// The slice ends one cluster short of the page's end: its last code point is
// examined, and nothing past it.
TEST_F(GuardedClusters, ForwardReadsNoFurtherThanTheNextCodePoint) {
    const auto last = static_cast<int64_t>(starts.size() - 2);
    const auto last32 = static_cast<int32_t>(last);
    expect_slice(str_slice_graphemes(middle, 0, last32), clusters(0, starts.size() - 2), "all");
    expect_slice(str_slice_graphemes_n(middle, page + 100, 0, last), clusters(0, starts.size() - 2),
                 "_n all");
    expect_slice(str_slice_graphemes_n(middle, page + 100, 1, last), clusters(1, starts.size() - 2),
                 "_n from 1");
    expect_span([&](size_t *f, size_t *t) { return str_span_graphemes(middle, 0, last32, f, t); },
                true, 0, starts[starts.size() - 2], "span all");
    // The terminator itself on the page's last byte.
    middle[page - 1] = '\0';
    expect_slice(str_slice_graphemes(middle, 1, last32), clusters(1, starts.size() - 2),
                 "up to the terminator");
}

// The code point after the slice, of one to four bytes, ends the readable
// page, and the buffer is said to run on past it: a walk that loads several
// bytes at once must not load past that code point. Before it, a plain
// letter, a combining mark, a two-byte letter or an emoji, so that it is
// reached from each kind of step.
TEST_F(GuardedPage, ClustersReadNoFurtherThanAWideNextCodePoint) {
    for (const char *before : {"a", "e\u0301", "\u00E9", "\U0001F44B"}) {
        for (const char *next : {"b", "\u00E9", "\u4E2D", "\U0001F600"}) {
            const std::string tail = std::string(before) + next;
            std::memset(middle, 'x', page);
            std::memcpy(middle + page - tail.size(), tail.data(), tail.size());
            // Every 'x' is a cluster, then `before` is one.
            const auto clusters = static_cast<int64_t>(page - tail.size() + 1);
            const std::string want(middle, page - std::strlen(next));
            const std::string label = std::to_string(std::strlen(before)) + "-byte cluster, then " +
                                      std::to_string(std::strlen(next)) + "-byte code point";
            expect_slice(str_slice_graphemes_n(middle, page + 100, 0, clusters), want, label);
            expect_slice(str_slice_graphemes_n(middle, page + 100, clusters - 1, clusters),
                         std::string(before), label + ", last cluster alone");
            expect_slice(str_slice_graphemes(middle, 0, static_cast<int32_t>(clusters)), want,
                         label + ", terminated");
        }
    }
}

// A page of one kind of text, after a few 'x' so that it ends right at the
// unreadable page: the walk's long strides (ASCII runs, plain CJK, wide code
// points) must stop where the slice or the buffer ends, from either form.
TEST_F(GuardedPage, ClustersOfOneKindUpToThePageEnd) {
    for (const char *unit : {"q", "\u00E9", "e\u0301", "\u4E2D", "\u0436", "\uD55C", "\u3042",
                             "\U0001F600", "\U0001F44B\U0001F3FD", "\U0001F1FA\U0001F1F8",
                             "\u0915\u093F", "\u0915\u094D\u0924\u093F", "\u0E01\u0E34",
                             "\U0001F469\u200D\U0001F4BB", "\U0001F3F3\uFE0F\u200D\U0001F308"}) {
        const size_t size = std::strlen(unit);
        const std::string label = std::to_string(size) + "-byte clusters";
        // `end` bytes of text: at least 24 'x' clusters, then units up to `end`.
        auto fill = [&](size_t end) {
            const size_t units = (end - 24) / size;
            const size_t pad = end - units * size;
            std::memset(middle, 'x', pad);
            for (size_t i = 0; i < units; i++) {
                std::memcpy(middle + pad + i * size, unit, size);
            }
            return static_cast<int64_t>(pad + units);
        };
        const int64_t clusters = fill(page);
        expect_slice(str_slice_graphemes_n(middle, page, 0, clusters), std::string(middle, page),
                     label + ", the whole buffer");
        expect_null(str_slice_graphemes_n(middle, page, 0, clusters + 100),
                    label + ", more than the buffer holds");
        expect_slice(str_slice_graphemes_n(middle, page + 100, 0, clusters - 1),
                     std::string(middle, page - size), label + ", all but the last");
        expect_slice(str_slice_graphemes_n(middle, page + 100, 20, clusters - 1),
                     std::string(middle + 20, page - size - 20), label + ", from 20");
        expect_slice(str_slice_graphemes_n(middle, page, -clusters, -1),
                     std::string(middle, page - size), label + ", all but the last, back");
        expect_null(str_slice_graphemes_n(middle, page, -clusters - 1, -1),
                    label + ", back past the first byte");
        // The terminator as the page's last byte.
        const int64_t before_nul = fill(page - 1);
        middle[page - 1] = '\0';
        expect_slice(str_slice_graphemes(middle, 0, static_cast<int32_t>(before_nul)),
                     std::string(middle, page - 1), label + ", terminated");
        expect_null(str_slice_graphemes(middle, 0, static_cast<int32_t>(before_nul + 100)),
                    label + ", terminated, more than the string holds");
    }
}

// A short walk's first clusters, which the kernels take as one window over
// the bytes they hold at least: from the page's first byte, where the text
// starts, nothing before it is read, for every count a window takes; a mark
// there is a cluster of its own, as after a control.
TEST_F(GuardedPage, WindowsFromTheStartReadNothingBeforeIt) {
    for (const char *first : {"\u0436", "\u0301"}) {
        std::string text = first;
        while (text.size() < 200) {
            text += "\u0436";  // Cyrillic letters, two bytes each
        }
        std::memcpy(middle, text.data(), text.size());
        for (int64_t k = 1; k <= 80; k++) {
            const auto to = static_cast<size_t>(2 * k);
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_graphemes_n(middle, text.size(), 0, k, f, t);
                },
                true, 0, to, std::string(first) + ", " + std::to_string(k) + " clusters");
        }
    }
}

// Joining text up to the page end, the buffer begun at each of 64 offsets so
// that the blocks' steps meet its end at every distance: a block that reads
// past its own bytes (an Indic block reads the two after it) may read only
// bytes the buffer holds, however many more clusters are asked for.
TEST_F(GuardedPage, JoiningBlocksMeetThePageEndAtEveryDistance) {
    // Each unit is two clusters: a conjunct with its vowel sign, or a ZWJ
    // sequence, then a space.
    for (const char *unit : {"\u0915\u094D\u0924\u093F ", "\U0001F469\u200D\U0001F4BB "}) {
        const size_t size = std::strlen(unit);
        const size_t units = (page - 64) / size;
        const size_t pad = page - units * size;
        std::memset(middle, 'x', pad);
        for (size_t i = 0; i < units; i++) {
            std::memcpy(middle + pad + i * size, unit, size);
        }
        for (size_t start = 0; start < 64; start++) {
            const char *text = middle + start;
            const size_t length = page - start;
            const auto clusters = static_cast<int64_t>(pad - start + 2 * units);
            const std::string label =
                std::to_string(size) + "-byte units from byte " + std::to_string(start);
            expect_slice(str_slice_graphemes_n(text, length, 0, clusters),
                         std::string(text, length), label + ", the whole buffer");
            expect_null(str_slice_graphemes_n(text, length, 0, clusters + 100),
                        label + ", more than the buffer holds");
            expect_slice(str_slice_graphemes_n(text, length, -clusters, -1),
                         std::string(text, length - 1), label + ", all but the last, back");
            expect_null(str_slice_graphemes_n(text, length, -clusters - 100, -1),
                        label + ", back past the first byte");
        }
    }
}

// From the end of a buffer that starts on the unreadable page: the code point
// before the slice is the page's first, and no rule looks further back.
TEST_F(GuardedClusters, BackwardReadsNothingBeforeTheCodePointBefore) {
    const size_t ahead = 100;
    const auto count = static_cast<int64_t>(starts.size() - 1);
    expect_slice(str_slice_graphemes_n(middle - ahead, ahead + page, 1 - count, -1),
                 clusters(1, starts.size() - 2), "back to cluster 1");
    expect_span(
        [&](size_t *f, size_t *t) {
            return str_span_graphemes_n(middle - ahead, ahead + page, 1 - count, -1, f, t);
        },
        true, ahead + starts[1], ahead + starts[starts.size() - 2], "span back to cluster 1");
}

}  // namespace
