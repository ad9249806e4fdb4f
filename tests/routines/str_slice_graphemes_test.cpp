// str_slice_graphemes and str_slice_graphemes_n, and their spans: known
// answers, Unicode's own conformance file, an independent model of the rules
// on seeded random sequences, every emoji sequence, and ill-formed bytes where
// the call looks and where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exact_buffer.h"
#include "grapheme_model.h"
#include "ill_formed_utf8.h"
#include "lengths.h"
#include "slice_model.h"
#include "span_checks.h"
#include "str_slice.h"
#include "unicode_data.h"
#include "utf8_checks.h"
#include "utf8_model.h"

namespace {

using Request = std::pair<int64_t, int64_t>;

// Rounds of the long random texts: under a sanitizer or an emulator the first
// quarter, which still draws every kind of text.
#ifdef STR_SLICE_TEST_SLOW_BUILD
constexpr int kRandomTextShare = 4;
#else
constexpr int kRandomTextShare = 1;
#endif

// Where each cluster of `bytes` starts, then its length: what every request
// is held to. Every routine, terminated where `bytes` has no NUL, allocating
// and span, for every request around the cluster count and the extremes.
void expect_clusters(const std::string &bytes, const std::vector<size_t> &starts,
                     const std::string &what) {
    const auto clusters = static_cast<int64_t>(starts.size() - 1);
    const ExactBuffer buf(bytes);
    const bool terminated = bytes.find('\0') == std::string::npos;
    const std::vector<int64_t> indexes =
        indexes_around(clusters, {INT64_MIN, int64_t{INT32_MIN}, int64_t{INT32_MAX}, INT64_MAX});
    for (int64_t start : indexes) {
        for (int64_t end : indexes) {
            const ModelSlice want = model_slice(clusters, start, end);
            const size_t from = want.found ? starts[static_cast<size_t>(want.from)] : 0;
            const size_t to = want.found ? starts[static_cast<size_t>(want.from + want.count)] : 0;
            const std::string where =
                what + " (" + std::to_string(start) + ", " + std::to_string(end) + ")";
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_graphemes_n(buf.data, bytes.size(), start, end, f, t);
                },
                want.found, from, to, "_n " + where);
            char *got = str_slice_graphemes_n(buf.data, bytes.size(), start, end);
            if (want.found) {
                expect_slice(got, bytes.substr(from, to - from), "_n " + where);
            } else {
                expect_null(got, "_n " + where);
            }
            const bool fits =
                start >= INT32_MIN && start <= INT32_MAX && end >= INT32_MIN && end <= INT32_MAX;
            if (!terminated || !fits) {
                continue;
            }
            const auto start32 = static_cast<int32_t>(start);
            const auto end32 = static_cast<int32_t>(end);
            expect_span(
                [&](size_t *f, size_t *t) {
                    return str_span_graphemes(bytes.c_str(), start32, end32, f, t);
                },
                want.found, from, to, where);
            got = str_slice_graphemes(bytes.c_str(), start32, end32);
            if (want.found) {
                expect_slice(got, bytes.substr(from, to - from), where);
            } else {
                expect_null(got, where);
            }
        }
    }
}

struct KnownAnswer {
    const char *name;
    std::string text;
    int64_t start;
    int64_t end;
    std::string expected;  // empty: no result
};

const std::string kFlags = "\U0001F1FA\U0001F1F8\U0001F1EF\U0001F1F5";  // US, JP
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
const std::string kDecomposed = "e\u0301";           // e + combining acute
const std::string kConjunct = "\u0915\u094D\u0924";  // Devanagari KTA
const std::string kJamo = "\u1100\u1161\u11A8";      // one Hangul syllable
const std::string kWave = "\U0001F44B\U0001F3FD";    // waving hand, skin tone

const KnownAnswer kKnownAnswers[] = {
    {"flag", kFlags, 0, 1, "\U0001F1FA\U0001F1F8"},
    {"second_flag", kFlags, -1, 2, "\U0001F1EF\U0001F1F5"},
    {"flags_are_two", kFlags, 0, 3, ""},
    {"family", "a" + kFamily + "b", 1, 2, kFamily},
    {"family_from_the_end", "a" + kFamily + "b", -2, -1, kFamily},
    {"accent", "caf" + kDecomposed + "!", 3, 4, kDecomposed},
    {"accent_from_the_end", "caf" + kDecomposed, -1, 1, ""},
    {"accent_last", "caf" + kDecomposed, -1, 4, kDecomposed},
    {"conjunct", kConjunct + "\u093E", 0, 1, kConjunct + "\u093E"},
    {"jamo", kJamo + "x", 0, 1, kJamo},
    {"skin_tone", kWave + kWave, 1, 2, kWave},
    {"crlf", "a\r\nb", 1, 2, "\r\n"},
    {"prefix_of_two", "h\u00e9" + kFamily + kFlags, 0, 3, "h\u00e9" + kFamily},
    {"past_the_end", "ab" + kDecomposed, 0, 4, ""},
    {"empty_range", "abc", 1, 1, ""},
    {"empty_text", "", 0, 0, ""},
    // The second walk back starts at the first byte: none before it is read.
    {"from_before_the_first", "ab", -3, -2, ""},
    {"from_before_the_first_cluster", kFamily + kWave, -3, -2, ""},
};

TEST(StrSliceGraphemes, KnownAnswers) {
    for (const KnownAnswer &k : kKnownAnswers) {
        const ExactBuffer buf(k.text);
        const auto start = static_cast<int32_t>(k.start);
        const auto end = static_cast<int32_t>(k.end);
        char *terminated = str_slice_graphemes(k.text.c_str(), start, end);
        char *known_length = str_slice_graphemes_n(buf.data, k.text.size(), k.start, k.end);
        if (k.expected.empty()) {
            expect_null(terminated, k.name);
            expect_null(known_length, std::string("_n ") + k.name);
        } else {
            expect_slice(terminated, k.expected, k.name);
            expect_slice(known_length, k.expected, std::string("_n ") + k.name);
        }
    }
}

// What str_slice_utf8 would cut, and what the cluster routine keeps whole.
TEST(StrSliceGraphemes, KeepsWhatCodePointsCut) {
    const std::string name = "Zo" + kDecomposed;
    expect_slice(str_slice_utf8(name.c_str(), 0, 3), "Zoe", "code points drop the accent");
    expect_slice(str_slice_graphemes(name.c_str(), 0, 3), name, "clusters keep it");
    const std::string two = kFlags;
    expect_slice(str_slice_utf8(two.c_str(), 1, 3), "\U0001F1F8\U0001F1EF",
                 "code points make a new flag");
    expect_null(str_slice_graphemes(two.c_str(), 1, 3), "two flags, no third");
}

TEST(StrSliceGraphemes, NullOrUnusableInput) {
    const Request kRequests[] = {{0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {INT64_MIN, INT64_MAX}};
    const char text[] = "h\xc3\xa9llo";
    for (const auto &[start, end] : kRequests) {
        const std::string where = std::to_string(start) + ", " + std::to_string(end);
        expect_null(
            str_slice_graphemes(nullptr, static_cast<int32_t>(start), static_cast<int32_t>(end)),
            where);
        expect_null(str_slice_graphemes_n(nullptr, 6, start, end), where);
        expect_null(str_slice_graphemes_n(text, 0, start, end), where);
        for (size_t len : lengths_above_int64_max()) {
            expect_null(str_slice_graphemes_n(text, len, start, end), where);
        }
    }
}

// A zero byte in the buffer is U+0000, a control: a cluster of its own, even
// before an accent.
TEST(StrSliceGraphemes, NulIsAClusterOfTheBuffer) {
    const std::string bytes = std::string("a", 1) + '\0' + "\u0301b";
    expect_clusters(bytes, {0, 1, 2, 4, 5}, "NUL then an accent");
}

// What precedes a long ASCII run may join its first byte: a CR its LF, a
// Prepend its letter. The runs are long enough for eight-byte steps, and the
// longer ones for the walk's unchecked stretch, whole or cut short by an accent.
TEST(StrSliceGraphemes, JoinsBeforeALongAsciiRun) {
    for (const std::string &run :
         {std::string(20, 'q'), std::string(70, 'q'), "qqqq\u0301" + std::string(70, 'q')}) {
        const std::string accent = "\u0301";
        const size_t mark = run.find(accent);
        const std::string what = std::to_string(run.size()) + " bytes";
        std::vector<size_t> starts = {0, 1};  // "a", then CR LF
        for (size_t at = 3; at <= 3 + run.size(); at++) {
            if (mark == std::string::npos || at < 3 + mark || at >= 3 + mark + accent.size()) {
                starts.push_back(at);
            }
        }
        expect_clusters("a\r\n" + run, starts, "CR LF then a run of " + what);
        starts = {0, 1};  // "a", then the Prepend (two bytes) with the run's first letter
        for (size_t at = 4; at <= 3 + run.size(); at++) {
            if (mark == std::string::npos || at < 3 + mark || at >= 3 + mark + accent.size()) {
                starts.push_back(at);
            }
        }
        expect_clusters("a\u0600" + run, starts, "a Prepend then a run of " + what);
    }
}

// A CR LF is one cluster anywhere in a long ASCII text, also where the walk
// takes whole blocks of ASCII at once: at every offset of 300 letters, the
// slices that walk over it from either end.
TEST(StrSliceGraphemes, CrLfAtEveryOffsetOfALongAsciiText) {
    for (size_t at = 0; at <= 150; at++) {
        const std::string text = std::string(at, 'q') + "\r\n" + std::string(300 - at, 'q');
        const auto clusters = static_cast<int64_t>(text.size() - 1);
        const ExactBuffer buf(text);
        const std::string where = "CR LF at " + std::to_string(at);
        expect_slice(str_slice_graphemes_n(buf.data, text.size(), 0, clusters), text, where);
        const size_t second = at == 0 ? 2 : 1;  // where cluster 1 begins
        expect_slice(str_slice_graphemes(text.c_str(), 1, static_cast<int32_t>(clusters)),
                     text.substr(second), "terminated, " + where);
        expect_slice(str_slice_graphemes_n(buf.data, text.size(), -clusters, -1),
                     text.substr(0, text.size() - 1), "from the end, " + where);
        expect_null(str_slice_graphemes_n(buf.data, text.size(), 0, clusters + 1),
                    "one past, " + where);
    }
}

TEST(StrSliceGraphemes, UnicodeConformanceFile) {
    std::string error;
    const std::vector<std::string> lines = unicode_data_lines("GraphemeBreakTest.txt", error);
    ASSERT_FALSE(lines.empty()) << error;
    size_t cases = 0;
    for (const std::string &line : lines) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::string bytes;
        std::vector<size_t> starts;
        ASSERT_TRUE(parse_break_test_line(line, bytes, starts)) << line;
        expect_clusters(bytes, starts, line);
        cases++;
    }
    EXPECT_EQ(cases, 766U) << "Unicode 17.0's file has 766 cases";
}

// Three-byte marks that join the CJK ideograph before them, each inside a long
// run of ideographs, which the walk takes by their first two bytes where it can:
// a mark's own first two bytes must not pass for an ideograph's.
TEST(StrSliceGraphemes, MarksInsideALongCjkRun) {
    const char *const kMarks[] = {"\u0903",            // SpacingMark, Devanagari
                                  "\u0E31", "\u0E33",  // Extend and SpacingMark, Thai
                                  "\u1AB0", "\u20D0", "\u302A", "\u3099", "\uFE20",  // Extend
                                  "\uFE0F", "\u200D"};  // a variation selector, ZWJ
    std::string text;
    std::vector<size_t> starts;
    for (const char *mark : kMarks) {
        for (int i = 0; i < 3; i++) {
            starts.push_back(text.size());
            text += "\u4E2D";
        }
        starts.push_back(text.size());
        text += std::string("\u6587") + mark;
    }
    starts.push_back(text.size());
    expect_clusters(text, starts, "marks among ideographs");
}

// Text made of the given clusters, and where each begins, then its length.
struct Clusters {
    std::string text;
    std::vector<size_t> starts;
};

Clusters clusters_of(const std::vector<std::string> &clusters, size_t times) {
    Clusters out;
    for (size_t i = 0; i < times; i++) {
        for (const std::string &cluster : clusters) {
            out.starts.push_back(out.text.size());
            out.text += cluster;
        }
    }
    out.starts.push_back(out.text.size());
    return out;
}

// Many short ASCII runs between other code points, where the walk's stretch
// takes each run at once: prefixes of every length from 12 to 60 clusters,
// with the text going on well past them, and as many back from the end.
TEST(StrSliceGraphemes, ShortAsciiRunsBetweenOtherCodePoints) {
    const Clusters kTexts[] = {clusters_of({"a", "b", "\u00E9"}, 60),
                               clusters_of({"a", "b", "c", "\r"}, 60),
                               clusters_of({"h", "e", "l", "l", "o", "\u4E2D"}, 40)};
    for (const Clusters &c : kTexts) {
        const ExactBuffer buf(c.text);
        const auto count = static_cast<int64_t>(c.starts.size() - 1);
        for (int64_t k = 12; k <= 60; k++) {
            const auto at = c.starts[static_cast<size_t>(k)];
            const auto back = c.starts[static_cast<size_t>(count - k)];
            const std::string where = testing::PrintToString(c.text) + " to " + std::to_string(k);
            expect_slice(str_slice_graphemes_n(buf.data, c.text.size(), 0, k), c.text.substr(0, at),
                         "_n " + where);
            expect_slice(str_slice_graphemes(c.text.c_str(), 0, static_cast<int32_t>(k)),
                         c.text.substr(0, at), where);
            expect_slice(str_slice_graphemes_n(buf.data, c.text.size(), -k, count),
                         c.text.substr(back), "from the end, " + where);
        }
    }
}

// A plain ideograph, which the walk takes by a shortcut, between a code point
// with a property and one whose join would depend on it: the shortcut must
// leave nothing of the first behind (a jamo L, a conjunct's linker, an emoji's
// ZWJ). And two ZWJs, or a mark after a ZWJ, between pictographs: no emoji
// sequence, which the walk back must see.
TEST(StrSliceGraphemes, WhatAPlainIdeographEnds) {
    const std::vector<std::string> kCases[] = {
        {"\u1100", "\u4E2D", "\u1161"},
        {"\u1100", "\u4E2D", "\u4E2D", "\u1161"},
        {"\u0915\u094D", "\u4E2D", "\u0924"},
        {"\U0001F600\u200D", "\u4E2D", "\U0001F600"},
        {"\U0001F600\u200D", "\u4E2D", "\u4E2D", "\U0001F600"},
        {"\U0001F600\u200D\u200D", "\U0001F600"},
        {"\U0001F600\u0301\u200D\u0301\u200D", "\U0001F600"},
        {"\U0001F600\u200D\u0301", "\U0001F600"},
    };
    for (const std::vector<std::string> &clusters : kCases) {
        std::vector<std::string> around = {"x", "y"};
        around.insert(around.end(), clusters.begin(), clusters.end());
        const Clusters c = clusters_of(around, 3);
        expect_clusters(c.text, c.starts, testing::PrintToString(c.text));
    }
}

// A character the model knows, by its code point.
ModelChar known(char32_t cp) {
    for (const ModelChar &c : kModelChars) {
        if (c.cp == cp) {
            return c;
        }
    }
    for (const ModelChar &c : kScriptChars) {
        if (c.cp == cp) {
            return c;
        }
    }
    ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp) << " is not the model's";
    return kModelChars[0];
}

// One request on a text with no NUL, by both span forms, against the model's
// clusters, which begin at `starts` (then the text's length).
void expect_model_spans(const std::string &text, const ExactBuffer &buf,
                        const std::vector<size_t> &starts, const Request &r,
                        const std::string &what) {
    const auto n = static_cast<int64_t>(starts.size() - 1);
    const ModelSlice want = model_slice(n, r.first, r.second);
    const size_t from = want.found ? starts[static_cast<size_t>(want.from)] : 0;
    const size_t to = want.found ? starts[static_cast<size_t>(want.from + want.count)] : 0;
    const std::string where =
        what + " (" + std::to_string(r.first) + ", " + std::to_string(r.second) + ")";
    expect_span(
        [&](size_t *f, size_t *t) {
            return str_span_graphemes_n(buf.data, text.size(), r.first, r.second, f, t);
        },
        want.found, from, to, "_n " + where);
    expect_span(
        [&](size_t *f, size_t *t) {
            return str_span_graphemes(text.c_str(), static_cast<int32_t>(r.first),
                                      static_cast<int32_t>(r.second), f, t);
        },
        want.found, from, to, where);
}

// Short requests over ASCII, which the walks answer from the bytes alone while
// no more than a block of clusters is wanted: a code point that stops such an
// answer (a CR, an LF after one, a mark or a ZWJ that joins the letter before,
// a Prepend that joins the one after, another script, an emoji) at every
// offset of ASCII texts whose lengths straddle a word (8) and a block (64),
// every slice that starts or ends at either end, and every one-cluster slice.
TEST(StrSliceGraphemes, WhatStopsAShortAsciiAnswer) {
    const char32_t kPlaced[] = {0x0D, 0x0A, 0x0300, 0x200D, 0x0600, 0x00E9, 0x4E2D, 0x1F600};
    for (const size_t length : {1, 2, 7, 8, 9, 16, 17, 63, 64, 65, 66, 130}) {
        for (const char32_t placed : kPlaced) {
            for (size_t at = 0; at <= length; at++) {
                std::vector<ModelChar> s(length, known(U'a'));
                s.insert(s.begin() + static_cast<ptrdiff_t>(at), known(placed));
                if (placed == 0x0A) {
                    s.insert(s.begin() + static_cast<ptrdiff_t>(at), known(0x0D));
                }
                const std::string text = model_encode(s);
                const std::vector<size_t> starts = model_cluster_starts(s);
                const auto n = static_cast<int64_t>(starts.size() - 1);
                const ExactBuffer buf(text);
                std::vector<Request> requests;
                for (int64_t k = -n - 2; k <= n + 2; k++) {
                    requests.insert(requests.end(), {{0, k}, {k, n}, {k, -1}, {-n, k}, {k, k + 1}});
                }
                const std::string what = "U+" + std::to_string(static_cast<uint32_t>(placed)) +
                                         " at " + std::to_string(at) + " of " +
                                         std::to_string(length);
                for (const Request &r : requests) {
                    expect_model_spans(text, buf, starts, r, what);
                }
            }
        }
    }
}

// Runs of one script, which the walks take whole blocks of at a time, with a
// code point placed at every offset that such blocks must leave to the rules
// (a mark, a Prepend, a ZWJ, a control, a jamo, a virama, a regional
// indicator, a pictograph): the slices that pass it or stop at it, from the
// start and from the end, against the model.
TEST(StrSliceGraphemes, PropertiesInsideLongRunsOfEachScript) {
    const std::vector<char32_t> kRuns[] = {
        {0x0436, 0x0436, 0x0436, U'a'},          // Cyrillic
        {0x0644, 0x0644, U'a'},                  // Arabic
        {0x05E9, 0x05E9, 0x05E9, 0x05E9, U'a'},  // Hebrew
        {0x03BB},                                // Greek
        {0x00E9, U'a', 0x2019, U'a'},            // Latin, and its quotation mark
        {0xD55C, 0xAC00, U'a'},                  // Hangul syllables
        {0x4E2D, 0x3042, 0x30A2, 0x3002, 0xFF0C},
        {0x3042, 0x30A2, 0x3002, 0x6587},  // kana, and an ideograph ending as a Thai mark
        // Letters with the marks that join them, taken in the same blocks.
        {0x0E01, 0x0E34, 0x0E19, 0x0E48, 0x0E33, U' '},  // Thai
        {U'a', 0x0301, U'Z', 0x0308, 0x0301, U' '},      // Latin, decomposed
        {0x0644, 0x064E, 0x0644, 0x064B, U' '},          // Arabic, vowelled
        {0x05E9, 0x05BC, 0x05B0, U' '},                  // Hebrew, pointed
        {0x0436, 0x0483, U' '},                          // Cyrillic, with a titlo
        // Conjuncts and vowel signs, which the AVX-512, AVX2 and NEON
        // kernels take in blocks.
        {0x0915, 0x094D, 0x0924, 0x093F, U' ', 0x0905, 0x0947, 0x0964},  // Devanagari
        {0x0995, 0x09CD, 0x0995, U' '},                                  // Bengali
        {0x0D15, 0x0D4D, 0x0D24, 0x0D3F, U' '},                          // Malayalam
        // Emoji sequences, which the AVX-512 kernel takes in blocks too.
        {0x1F469, 0x200D, 0x1F308, 0x1F1F8, 0x1F1FF, U' ', 0x1F3FA, 0x1F3FD, 0xFE0F}};
    // A Prepend of the Indic rows (U+0D4E) too, and a CR LF, which joins.
    const std::u32string kPlaced[] = {
        U"\u064B", U"\u05B0", U"\u0600", U"\u200D", U"\u200C",     U"\u2028",    U"\u3099",
        U"\u302A", U"\u203C", U"\u00A9", U"\u00AD", U"\u1100",     U"\u1161",    U"\u11A8",
        U"\u0D4E", U"\u0300", U"\u094D", U"\u0915", U"\r",         U"\n",        U"\x01",
        U"\r\n",   U"\u0085", U"\u200B", U"\u0E31", U"\U0001F1E6", U"\U0001F600"};
    constexpr size_t kLength = 300;
    for (const std::vector<char32_t> &run : kRuns) {
        for (const std::u32string &placed : kPlaced) {
            for (size_t at = 0; at <= 150; at++) {
                std::vector<ModelChar> s;
                for (size_t i = 0; i < kLength; i++) {
                    if (i == at) {
                        for (const char32_t c : placed) {
                            s.push_back(known(c));
                        }
                    }
                    s.push_back(known(run[i % run.size()]));
                }
                const std::string text = model_encode(s);
                const std::vector<size_t> starts = model_cluster_starts(s);
                const auto n = static_cast<int64_t>(starts.size() - 1);
                const size_t placed_at =
                    model_encode(
                        std::vector<ModelChar>(s.begin(), s.begin() + static_cast<ptrdiff_t>(at)))
                        .size();
                int64_t c = 0;  // the cluster that holds the placed code point
                while (starts[static_cast<size_t>(c) + 1] <= placed_at) {
                    c++;
                }
                const ExactBuffer buf(text);
                const std::string what = "U+" + std::to_string(static_cast<uint32_t>(placed[0])) +
                                         " after " + std::to_string(at) + " of run " +
                                         std::to_string(static_cast<uint32_t>(run[0]));
                for (const Request &r :
                     {Request{0, n}, Request{0, c + 1}, Request{1, c}, Request{-n, -1},
                      Request{c - n, -1}, Request{c + 1 - n, -1}, Request{-n, c + 1 - n}}) {
                    expect_model_spans(text, buf, starts, r, what);
                }
            }
        }
    }
}

// A block after a run of ASCII blocks is checked with the bytes before it,
// ASCII, not with the last block before the run: a mark right after a
// control that ends the run begins a cluster (GB4), at every offset, so that
// some block begins with it wherever the buffer lies.
TEST(StrSliceGraphemes, AMarkAfterAControlThatEndsAnAsciiRun) {
    for (const char32_t control : {U'\n', U'\x01'}) {
        for (size_t run = 60; run <= 200; run++) {
            std::vector<ModelChar> s(80, known(0x00E9));
            s.insert(s.end(), run, known(U'a'));
            s.push_back(known(control));
            s.push_back(known(0x0301));
            s.insert(s.end(), 100, known(U'a'));
            const std::string text = model_encode(s);
            const std::vector<size_t> starts = model_cluster_starts(s);
            const auto n = static_cast<int64_t>(starts.size() - 1);
            const ExactBuffer buf(text);
            const std::string what = "U+0301 after U+" +
                                     std::to_string(static_cast<uint32_t>(control)) + " after " +
                                     std::to_string(run) + " letters";
            for (const Request &r : {Request{0, n}, Request{0, n - 50}, Request{-n, -1}}) {
                expect_model_spans(text, buf, starts, r, what);
            }
        }
    }
}

// Short runs of the scripts whose clusters take two bytes or less, which
// the walks take by windows over the bytes the wanted clusters take at least:
// the first clusters of a short walk, and the last ones after whole blocks;
// and of Hangul syllables and ideographs. A short walk back takes runs of
// each (ASCII words, two-byte letters, syllables) at once. A code point
// placed at every offset (one that joins, a control, one of three or four
// bytes, a jamo); every slice from the start and every one to the end, for
// windows of every size and end, and the whole from either end, against the
// model.
TEST(StrSliceGraphemes, PropertiesInsideShortRunsOfEachScript) {
    const std::vector<char32_t> kRuns[] = {
        {U'a', U'Z', U' '},                  // ASCII
        {0x00E9, U'a', 0x2019, U'a', U' '},  // Latin, and its quotation mark
        {0x0105, U'Z', 0x0142},              // Polish
        {0x0436, 0x0436, U' '},              // Cyrillic
        {0x03BB, U'a'},                      // Greek
        {0x0644, 0x0644, U' '},              // Arabic
        {0x05E9, 0x05E9, U' '},              // Hebrew
        {U'a', 0x0301, U'Z', 0x0308, U' '},  // Latin, decomposed
        {0xD55C, 0xAC00, 0xAC01, U' '},      // Hangul syllables, LV and LVT
        {0x4E2D, 0x6587, 0x3042},            // ideographs and kana
    };
    // Jamo L joins the syllable after it, V and T the one before.
    const char32_t kPlaced[] = {0x0301, 0x064B, 0x0600, 0x200D,  0x0D,   0x0A,   0x01,
                                0x0085, 0x00AD, 0x4E2D, 0x1F600, 0x1100, 0x1161, 0x11A8};
    for (const size_t length : {17, 33, 64, 65, 100, 131}) {
        for (const std::vector<char32_t> &run : kRuns) {
            for (const char32_t placed : kPlaced) {
                for (size_t at = 0; at <= length; at++) {
                    std::vector<ModelChar> s;
                    for (size_t i = 0; i < length; i++) {
                        if (i == at) {
                            s.push_back(known(placed));
                        }
                        s.push_back(known(run[i % run.size()]));
                    }
                    if (at == length) {
                        s.push_back(known(placed));
                    }
                    const std::string text = model_encode(s);
                    const std::vector<size_t> starts = model_cluster_starts(s);
                    const auto n = static_cast<int64_t>(starts.size() - 1);
                    const ExactBuffer buf(text);
                    const std::string what = "U+" + std::to_string(static_cast<uint32_t>(placed)) +
                                             " after " + std::to_string(at) + " of " +
                                             std::to_string(length) + " of run " +
                                             std::to_string(static_cast<uint32_t>(run[0]));
                    for (int64_t k = 1; k <= n + 2; k++) {
                        expect_model_spans(text, buf, starts, {0, k}, what);
                        expect_model_spans(text, buf, starts, {-k, -1}, what);
                    }
                    expect_model_spans(text, buf, starts, {1, n}, what);
                }
            }
        }
    }
}

// In every row of three-byte characters (their first two bytes) that holds
// one that joins a neighbour (a mark, a ZWJ, a Prepend), the first such among
// ideographs, which the walks take whole blocks of by their rows: one judged
// by another row's place would be taken as a cluster of its own. Its
// property from GraphemeBreakProperty.txt; the slices against the clusters
// it makes.
TEST(StrSliceGraphemes, JoiningCharacterOfEachThreeByteRowAmongIdeographs) {
    std::string error;
    const std::vector<std::string> lines = unicode_data_lines("GraphemeBreakProperty.txt", error);
    ASSERT_FALSE(lines.empty()) << error;
    std::vector<char32_t> first_of_row(1024, 0);  // 0: none joins
    std::vector<bool> prepends(1024, false);
    for (const DataLine &line : data_lines(lines)) {
        const std::string &name = line.values.at(0);
        if (name != "Extend" && name != "SpacingMark" && name != "ZWJ" && name != "Prepend") {
            continue;
        }
        for (uint32_t cp = std::max(line.first, 0x800U); cp <= std::min(line.last, 0xFFFFU); cp++) {
            if (first_of_row[cp >> 6] == 0 || cp < first_of_row[cp >> 6]) {
                first_of_row[cp >> 6] = cp;
                prepends[cp >> 6] = name == "Prepend";
            }
        }
    }
    const std::string ideograph = encode(0x4E2D);
    size_t rows = 0;
    for (size_t row = 0; row < first_of_row.size(); row++) {
        if (first_of_row[row] == 0) {
            continue;
        }
        rows++;
        const std::string joining = encode(first_of_row[row]);
        for (const size_t at : {100, 101, 102}) {
            std::string text;
            std::vector<size_t> starts;
            for (size_t i = 0; i < 300; i++) {
                if (i == at) {
                    // A Prepend begins the next cluster; a mark ends the one before.
                    if (prepends[row]) {
                        starts.push_back(text.size());
                    }
                    text += joining;
                }
                if (i != at || !prepends[row]) {
                    starts.push_back(text.size());
                }
                text += ideograph;
            }
            starts.push_back(text.size());
            const ExactBuffer buf(text);
            const auto n = static_cast<int64_t>(starts.size() - 1);
            const auto c = static_cast<int64_t>(prepends[row] ? at : at - 1);
            const std::string what = "U+" +
                                     std::to_string(static_cast<uint32_t>(first_of_row[row])) +
                                     " after " + std::to_string(at) + " ideographs";
            for (const Request &r : {Request{0, n}, Request{0, c + 1}, Request{c, c + 1},
                                     Request{-n, -1}, Request{c - n, -1}, Request{c + 1 - n, -1}}) {
                expect_model_spans(text, buf, starts, r, what);
            }
        }
    }
    // Marks in most scripts' rows, ZWJ's, the kana voicing marks'.
    EXPECT_GT(rows, 50U);
}

// Marks, which the walks take in whole blocks among letters, where what
// precedes decides: a long run of them carries an emoji's sequence to a ZWJ
// and a pictograph, or a conjunct's linker to the next consonant, past whole
// blocks; a mark right after a control begins a cluster, by the control
// below 0x80 or above it. Every prefix and suffix against the model,
// where the text ends after them (the walk back starts there) and where
// decomposed Latin and then ASCII go on past them.
TEST(StrSliceGraphemes, MarksCarryWhatPrecedesThem) {
    const std::vector<char32_t> kLeads[] = {
        {0x1F600},      {0x0915, 0x094D},   {0x0915, 0x094D, 0x0301}, {0x1F1E6},    {U'a', 0x0085},
        {U'a', 0x200B}, {U'a', U'Z', 0x0A}, {U'a', U'Z', 0x01},       {U'a', 0x0A}, {0x0085},
        {0x200B},       {0x0E01},           {U'a', U'Z', U'a', 0x0A}};
    const std::vector<char32_t> kAfter[] = {{0x200D, 0x1F600}, {0x0915}, {0x1F1FA}, {U'Z'}};
    for (const std::vector<char32_t> &lead : kLeads) {
        for (const std::vector<char32_t> &after : kAfter) {
            for (const size_t marks : {1, 2, 31, 40, 70}) {
                // At the text's start, where the walk forward first hands the
                // text to the blocks, or after more clusters than a block
                // holds, which the walk back hands to them.
                for (const size_t ascii : {0, 100}) {
                    std::vector<ModelChar> s(ascii, known(U'a'));
                    for (const char32_t c : lead) {
                        s.push_back(known(c));
                    }
                    for (size_t i = 0; i < marks; i++) {
                        s.push_back(known(i % 3 == 2 ? 0x0E34 : 0x0301));
                    }
                    for (const char32_t c : after) {
                        s.push_back(known(c));
                    }
                    // The text ends there, or goes on.
                    for (const bool ends : {true, false}) {
                        if (!ends) {
                            for (size_t i = 0; i < 120; i++) {
                                s.push_back(known(i % 3 == 1 ? 0x0301 : U'a'));
                            }
                            s.insert(s.end(), 200, known(U'a'));
                        }
                        const std::string text = model_encode(s);
                        const std::vector<size_t> starts = model_cluster_starts(s);
                        const auto n = static_cast<int64_t>(starts.size() - 1);
                        const ExactBuffer buf(text);
                        const std::string what =
                            std::to_string(ascii) + " ASCII, U+" +
                            std::to_string(static_cast<uint32_t>(lead.back())) + ", " +
                            std::to_string(marks) + " marks, U+" +
                            std::to_string(static_cast<uint32_t>(after.back())) +
                            (ends ? ", at the end" : "");
                        for (int64_t k = 1; k <= n; k++) {
                            expect_model_spans(text, buf, starts, {0, k}, what);
                            expect_model_spans(text, buf, starts, {-k, n}, what);
                            expect_model_spans(text, buf, starts, {-k - 1, -1}, what);
                        }
                    }
                }
            }
        }
    }
}

// Long seeded random texts, 60 to 260 code points each, long enough for the
// kernels' blocks: `text(kind, length, draw)` draws each, of four kinds in
// turn; every request around the cluster count, against the model.
template <typename DrawText>
void expect_random_texts(std::mt19937::result_type seed, int rounds, DrawText text) {
    std::mt19937 draw(seed);
    for (int round = 0; round < rounds / kRandomTextShare; round++) {
        const size_t length = 60 + draw() % 200;
        const std::vector<ModelChar> s = text(round % 4, length, draw);
        std::ostringstream what;
        what << "round " << round << ":";
        for (const ModelChar &c : s) {
            what << ' ' << std::hex << static_cast<uint32_t>(c.cp);
        }
        expect_clusters(model_encode(s), model_cluster_starts(s), what.str());
    }
}

// Indic texts: Devanagari, Devanagari with Bengali, or Thai with Devanagari
// coming in after its first hundred code points, with what may stop or carry
// a conjunct among them (a nukta, a vowel sign, a space, a control, a line
// feed, a CR, a Prepend, ASCII).
TEST(StrSliceGraphemes, IndicTextAgainstModel) {
    const char32_t kDevanagari[] = {0x0915, 0x0924, 0x094D, 0x094D, 0x093C, 0x0947, 0x093F,
                                    0x0903, 0x0905, 0x0964, U' ',   0x0915, 0x094D, 0x0924};
    const char32_t kBengali[] = {0x0995, 0x09CD, 0x0995, U' '};
    const char32_t kThai[] = {0x0E01, 0x0E19, 0x0E33, 0x0E34, 0x0E48, 0x0E31, U' '};
    const char32_t kRare[] = {U'a', 0x0A, 0x01, 0x0D, 0x0D4E, 0x200D, 0x0995};
    expect_random_texts(20261218U, 80, [&](int kind, size_t length, std::mt19937 &draw) {
        std::vector<ModelChar> s;
        while (s.size() < length) {
            char32_t c = kDevanagari[draw() % (sizeof kDevanagari / sizeof kDevanagari[0])];
            if (kind == 2 && draw() % 2 == 0) {
                c = kBengali[draw() % (sizeof kBengali / sizeof kBengali[0])];
            } else if (kind == 3 && (s.size() < 100 || draw() % 8 != 0)) {
                c = kThai[draw() % (sizeof kThai / sizeof kThai[0])];
            }
            if (draw() % 24 == 0) {
                c = kRare[draw() % (sizeof kRare / sizeof kRare[0])];
            }
            s.push_back(known(c));
        }
        return s;
    });
}

// Indic blocks walked back go by a fixed step: a block's code points before
// its first one outside every run are counted once the block before it is
// read, by what that one's last code point carries (a consonant, a run, a
// linker). A conjunct's run of viramas behind mostly ASCII, with a block's
// edge at each of its bytes and around it (by the Devanagari after it), every
// suffix against the model.
TEST(StrSliceGraphemes, IndicBlocksBackAcrossARunAtTheirEdge) {
    for (const size_t marks : {4, 12}) {
        for (size_t units = 9; units <= 18; units++) {
            for (size_t spaces = 0; spaces <= 6; spaces++) {
                std::vector<ModelChar> s;
                for (size_t i = 0; i < 70; i++) {
                    s.push_back(known(i % 5 == 4 ? U' ' : U'a'));
                }
                s.push_back(known(0x0915));
                s.insert(s.end(), marks, known(0x094D));
                for (size_t i = 0; i < units; i++) {
                    for (const char32_t c : {U'\u0915', U'\u093F', U' '}) {
                        s.push_back(known(c));
                    }
                }
                s.insert(s.end(), spaces, known(U' '));
                const std::string text = model_encode(s);
                const std::vector<size_t> starts = model_cluster_starts(s);
                const auto n = static_cast<int64_t>(starts.size() - 1);
                const ExactBuffer buf(text);
                const std::string what = std::to_string(marks) + " viramas, " +
                                         std::to_string(units) + " units, " +
                                         std::to_string(spaces) + " spaces";
                for (int64_t k = 1; k <= n + 1; k++) {
                    expect_model_spans(text, buf, starts, {-k, -1}, what);
                    expect_model_spans(text, buf, starts, {-k, n}, what);
                }
            }
        }
    }
}

// An emoji cut by the edge of a block that the walk back reads after the
// first, the block otherwise ASCII: its 64 bytes are all first bytes of
// characters, and the emoji's own bytes are in the block after. Every
// alignment by the ASCII after it, every suffix and the whole against the
// model.
TEST(StrSliceGraphemes, EmojiCutByABlockEdgeBehindAscii) {
    for (size_t after = 0; after < 64; after++) {
        std::vector<ModelChar> s(100, known(U'a'));
        s.push_back(known(0x1F600));
        s.insert(s.end(), after, known(U'a'));
        s.insert(s.end(), 48, known(0x1F600));
        const std::string text = model_encode(s);
        const std::vector<size_t> starts = model_cluster_starts(s);
        const auto n = static_cast<int64_t>(starts.size() - 1);
        const ExactBuffer buf(text);
        const std::string what = std::to_string(after) + " ASCII after the emoji";
        for (int64_t k = 1; k <= n + 1; k++) {
            expect_model_spans(text, buf, starts, {-k, -1}, what);
        }
        expect_model_spans(text, buf, starts, {-n, n}, what);
    }
}

// Emoji texts: pictographs, ZWJ, VS16, skin tones and regional indicators (at
// the edges of their ranges too), with what stops or carries a sequence among
// them (ASCII, a space, a control, a line feed, a CR, a combining mark, a
// pictograph or a letter outside emoji's block, a Prepend, a consonant, and
// in it a code point that is no pictograph in a row of pictographs).
TEST(StrSliceGraphemes, EmojiTextAgainstModel) {
    const char32_t kEmoji[] = {0x1F600, 0x1F469, 0x1F308, 0x1F3FA, 0x1F1E5, 0x1F100,
                               0x1FBF0, 0x200D,  0x200D,  0x200D,  0xFE0F,  0x1F3FB,
                               0x1F3FD, 0x1F3FF, U' ',    U'a',    0x1F64F, 0x1F650};
    const char32_t kFlags[] = {0x1F1E6, 0x1F1FA, 0x1F1F8, 0x1F1FF};
    const char32_t kRare[] = {0x0A,   0x01,   0x0D,   0x0301, 0x2764, 0x00A9,
                              0x00E9, 0x0600, 0x0915, 0x200C, 0x4E2D};
    // Now flags by runs, now ZWJ sequences; some texts without what the
    // blocks refuse, so that they run long, some with marks after controls,
    // which begin clusters, at block edges too.
    expect_random_texts(20261219U, 60, [&](int kind, size_t length, std::mt19937 &draw) {
        std::vector<ModelChar> s;
        while (s.size() < length) {
            char32_t c = kEmoji[draw() % (sizeof kEmoji / sizeof kEmoji[0])];
            if (kind == 1 && draw() % 3 == 0) {
                for (size_t run = 1 + draw() % 9; run > 0 && s.size() < length; run--) {
                    s.push_back(known(kFlags[draw() % (sizeof kFlags / sizeof kFlags[0])]));
                }
                continue;
            }
            if (kind == 3 && draw() % 5 == 0) {
                s.push_back(known(draw() % 2 == 0 ? 0x0A : 0x01));
                c = kEmoji[7 + draw() % 7];  // a ZWJ, VS16 or skin tone
            } else if (kind != 2 && draw() % 40 == 0) {
                c = kRare[draw() % (sizeof kRare / sizeof kRare[0])];
            }
            s.push_back(known(c));
        }
        return s;
    });
}

// Seeded random sequences of every property value the rules name, against
// the model; RANDOM_GRAPHEME_SEED draws other ones.
TEST(StrSliceGraphemes, AgreesWithModelOnRandomSequences) {
    const char *seed_text = std::getenv("RANDOM_GRAPHEME_SEED");
    const auto seed = seed_text != nullptr ? std::stoul(seed_text) : 20261216UL;
    std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
    const size_t kinds = sizeof kModelChars / sizeof kModelChars[0];
    const ModelChar nul{0, Gcb::Control, Incb::None, false};
    // Runs of ASCII, now and then with a CR, LF or control among them, so that
    // the walks' eight-byte steps meet what may precede, end and interrupt them.
    const ModelChar kRunChars[] = {kModelChars[0], kModelChars[0], kModelChars[0], kModelChars[1],
                                   kModelChars[0], kModelChars[3], kModelChars[4], kModelChars[5]};
    for (int round = 0; round < 300; round++) {
        std::vector<ModelChar> s;
        for (size_t length = draw() % 24; s.size() < length;) {
            if (draw() % 6 == 0) {
                for (size_t run = 8 + draw() % 12; run > 0; run--) {
                    s.push_back(draw() % 4 == 0 ? kRunChars[draw() % 8] : kModelChars[0]);
                }
            } else {
                s.push_back(draw() % 40 == 0 ? nul : kModelChars[draw() % kinds]);
            }
        }
        std::ostringstream what;
        what << "seed " << seed << " round " << round << ":";
        for (const ModelChar &c : s) {
            what << ' ' << std::hex << static_cast<uint32_t>(c.cp);
        }
        expect_clusters(model_encode(s), model_cluster_starts(s), what.str());
    }
}

// Every emoji sequence Unicode lists is one cluster.
TEST(StrSliceGraphemes, EveryEmojiSequenceIsOneCluster) {
    std::string error;
    const std::vector<EmojiSequence> all_sequences =
        emoji_sequences(unicode_data_lines("emoji-test.txt", error));
    ASSERT_FALSE(all_sequences.empty()) << error;
    size_t sequences = 0;
    std::string all = "\n";  // every sequence, each followed by a line feed
    for (const EmojiSequence &sequence : all_sequences) {
        const std::string &bytes = sequence.bytes;
        // Between line feeds, which no cluster crosses: a lone skin tone is a
        // sequence too, and would join a letter before it.
        const std::string framed = "\n" + bytes + "\n";
        expect_slice(str_slice_graphemes(framed.c_str(), 1, 2), bytes, sequence.line);
        expect_slice(str_slice_graphemes(framed.c_str(), -2, -1), bytes, sequence.line);
        all += bytes + "\n";
        sequences++;
    }
    EXPECT_GT(sequences, 4000U);
    // All of them in one walk, which takes its long strides through them.
    const auto clusters = static_cast<int32_t>(2 * sequences + 1);
    const ExactBuffer buf(all);
    expect_slice(str_slice_graphemes_n(buf.data, all.size(), 0, clusters), all, "all in one");
    expect_null(str_slice_graphemes_n(buf.data, all.size(), 0, clusters + 1), "all and one more");
    expect_slice(str_slice_graphemes(all.c_str(), 1, clusters - 1), all.substr(1, all.size() - 2),
                 "all in one, terminated");
}

// Ill-formed bytes between "ab\u00e9cd" (5 clusters, the accent combining)
// and "xy" + a flag + "z" (4): NULL where the call examines them, the slice
// where it does not.
class IllFormedBytes : public testing::TestWithParam<IllFormed> {};

const std::string kBefore = "ab" + kDecomposed + "cd";
const std::string kAfter = "xy\U0001F1FA\U0001F1F8z";

struct Placement {
    const char *what;
    int64_t start;
    int64_t end;
    std::string expected;  // empty: the bad bytes are examined, no result
};

const Placement kPlacements[] = {
    {"far before them", 0, 3, "ab" + kDecomposed},
    {"just short of them", 0, 4, "ab" + kDecomposed + "c"},
    {"the code point after the slice", 0, 5, ""},
    {"inside the slice", 3, 7, ""},
    {"walked over before the slice", 6, 8, ""},
    {"after them, from the end", -3, -1, "y\U0001F1FA\U0001F1F8"},
    {"the code point before the slice", -4, -1, ""},
    {"between mixed signs", 1, -1, ""},
    {"mixed signs, walked over", 6, -1, ""},
};

TEST_P(IllFormedBytes, ExaminedOrNot) {
    const std::string bytes = kBefore + GetParam().bad + kAfter;
    const ExactBuffer buf(bytes);
    for (const Placement &p : kPlacements) {
        const auto start = static_cast<int32_t>(p.start);
        const auto end = static_cast<int32_t>(p.end);
        char *terminated = str_slice_graphemes(bytes.c_str(), start, end);
        char *known_length = str_slice_graphemes_n(buf.data, bytes.size(), p.start, p.end);
        if (p.expected.empty()) {
            expect_null(terminated, p.what);
            expect_null(known_length, std::string("_n ") + p.what);
        } else {
            expect_slice(terminated, p.expected, p.what);
            expect_slice(known_length, p.expected, std::string("_n ") + p.what);
        }
    }
}

// At the very end of the buffer: the code point after the last cluster is cut
// short, so where that cluster ends cannot be known.
TEST_P(IllFormedBytes, AtTheBufferEnd) {
    const std::string bytes = kBefore + GetParam().bad;
    const ExactBuffer buf(bytes);
    expect_slice(str_slice_graphemes_n(buf.data, bytes.size(), 0, 4), "ab" + kDecomposed + "c",
                 "one short");
    expect_null(str_slice_graphemes_n(buf.data, bytes.size(), 0, 5), "up to the bad bytes");
    expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -2, -1), "from the end");
}

// After `ahead` ASCII letters (a fast walk takes them eight at a time): a
// slice that stops one cluster short of the bad bytes is met, one whose next
// code point is bad is not, and from the end the same, and one past them.
// Behind letters, and behind CJK ideographs, which the walk takes by their
// first two bytes where it can; and before 40 ASCII letters, Cyrillic
// letters or Hangul syllables, which the walk back takes by runs.
TEST_P(IllFormedBytes, AtEveryOffsetOfALongText) {
    for (const std::string tail_unit : {"z", "\u0436", "\uD55C"}) {
        std::string after;
        for (int i = 0; i < 40; i++) {
            after += tail_unit;
        }
        const std::string after_back = after.substr(0, 38 * tail_unit.size());
        for (const char *unit : {"x", "\u4E2D", "\u00E9"}) {
            std::string before;
            for (int64_t ahead = 1; ahead < 40; ahead++) {
                const std::string short_of_them = before;
                before += unit;
                if (ahead < 2) {
                    continue;
                }
                std::string bytes = before;
                bytes += GetParam().bad;
                bytes += after;
                const ExactBuffer buf(bytes);
                const std::string where =
                    std::string(unit) + " ahead " + std::to_string(ahead) + " before " + tail_unit;
                const auto a = static_cast<int32_t>(ahead);
                expect_slice(str_slice_graphemes(bytes.c_str(), 0, a - 1), short_of_them, where);
                expect_slice(str_slice_graphemes_n(buf.data, bytes.size(), 0, ahead - 1),
                             short_of_them, "_n " + where);
                expect_null(str_slice_graphemes(bytes.c_str(), 0, a), where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), 0, ahead + 20),
                            "_n " + where);
                expect_slice(str_slice_graphemes_n(buf.data, bytes.size(), -39, -1), after_back,
                             "_n back " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -40, -1),
                            "_n back " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -50, -1),
                            "_n back over " + where);
            }
        }
    }
}

// The same where the walks take whole blocks of plain characters: the bad
// bytes at every offset of 200 to 330 bytes of Cyrillic or CJK, then 192 to
// 195 bytes of ASCII (so that whole blocks back from where a walk back starts
// end right after them), walked over from either end.
TEST_P(IllFormedBytes, AmongWholeBlocksOfPlainCharacters) {
    for (const size_t tail_bytes : {192U, 193U, 194U, 195U}) {
        const std::string after(tail_bytes, 'z');
        for (const char *unit : {"\u0436", "\u4E2D", "a\u0436", "\u0915\u094D\u0924\u093F "}) {
            std::string before;
            while (before.size() < 200) {
                before += unit;
            }
            for (; before.size() < 330; before += unit) {
                std::string bytes = before;
                bytes += GetParam().bad;
                bytes += after;
                const ExactBuffer buf(bytes);
                const std::string where = std::string(unit) + " " + std::to_string(before.size());
                const auto tail = static_cast<int64_t>(after.size());
                // The code point before the first cluster is examined too.
                expect_slice(str_slice_graphemes_n(buf.data, bytes.size(), 1 - tail, -1),
                             after.substr(1, after.size() - 2), "_n back " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -tail, -1),
                            "_n back to them " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -tail - 2, -1),
                            "_n back over " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), -tail - 100, -1),
                            "_n far back over " + where);
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), 0, 300),
                            "_n over " + where);
                if (GetParam().bad.find('\0') == std::string::npos) {
                    expect_null(str_slice_graphemes(bytes.c_str(), 0, 300), "over " + where);
                    expect_null(str_slice_graphemes(bytes.c_str(), -300, -1), "back over " + where);
                }
            }
        }
    }
}

// Where a kernel takes blocks of Indic text or emoji sequences (AVX-512
// both ways; AVX2 Indic both ways, emoji walking back; NEON Indic both
// ways): the bad bytes, and the script's own
// characters cut short, cut by ASCII or with a continuation byte too many,
// at every offset of a block after units of the script, with more clusters
// after them than before, and more than a block of clusters after them
// wanted from the end. A walk that passed over them would find the slice;
// it must refuse.
TEST(StrSliceGraphemes, IllFormedAmongJoiningBlocks) {
    struct Script {
        const char *name;
        std::string unit;
        int64_t clusters;  // in a unit
        std::vector<std::string> own;
    };
    const Script kScripts[] = {
        {"Devanagari",
         "\u0915\u094D\u0924\u093F ",
         2,
         {"\xe0\xa4", "\xe0\xa4\xe0\xa4\x95", "\xe0\xa4\x95\x80", "\xe0\xa4\x95\xa4\x95",
          "\xe0\xa4\x41"}},
        {"emoji",
         "\U0001F469\u200D\U0001F4BB\U0001F1FA\U0001F1F8 ",
         3,
         {"\xf0\x9f", "\xf0\x9f\x98", "\xf0\x9f\x98\x80\x80", "\xf0\x9f\x41", "\xe2\x80",
          "\xe2\x80\x8d\x8d", "\xef\xb8", "\xf0\x8f\x98\x80", "\xf0\x9f\xf0\x9f\x98\x80"}},
    };
    for (const Script &script : kScripts) {
        std::vector<std::string> bad = script.own;
        for (const IllFormed &row : kIllFormed) {
            bad.emplace_back(row.bad);
        }
        const std::string &unit = script.unit;
        std::string after;
        for (int i = 0; i < 60; i++) {
            after += unit;
        }
        const int64_t after_clusters = 60 * script.clusters;
        for (const std::string &b : bad) {
            std::ostringstream bad_bytes;
            bad_bytes << script.name << ", bad";
            for (const char c : b) {
                bad_bytes << ' ' << std::hex << (static_cast<unsigned>(c) & 0xFFU);
            }
            for (size_t pad = 0; pad < unit.size(); pad++) {
                std::string bytes(pad, 'a');
                for (int i = 0; i < 48; i++) {
                    bytes += unit;
                }
                const auto before = static_cast<int64_t>(pad) + 48 * script.clusters;
                bytes += b;
                bytes += after;
                const ExactBuffer buf(bytes);
                const std::string where = bad_bytes.str() + ", pad " + std::to_string(pad);
                // More than a block of clusters wanted past them.
                expect_null(str_slice_graphemes_n(buf.data, bytes.size(), 0, before + 110),
                            "_n " + where);
                if (b.find('\0') == std::string::npos) {
                    expect_null(
                        str_slice_graphemes(bytes.c_str(), 0, static_cast<int32_t>(before + 110)),
                        where);
                }
                size_t from = 0;
                size_t to = 0;
                EXPECT_EQ(str_span_graphemes_n(buf.data, bytes.size(), 0, before - 1, &from, &to),
                          1)
                    << where;
            }
            // From the end, over the clusters after them and on, with 0 to 63
            // letters after those, so that the blocks walked back meet the bad
            // bytes at every offset.
            for (size_t tail = 0; tail < 64; tail++) {
                std::string bytes;
                for (int i = 0; i < 48; i++) {
                    bytes += unit;
                }
                bytes += b;
                bytes += after;
                bytes += std::string(tail, 'b');
                const ExactBuffer buf(bytes);
                const auto t = static_cast<int64_t>(tail);
                const std::string where = bad_bytes.str() + ", tail " + std::to_string(tail);
                expect_null(
                    str_slice_graphemes_n(buf.data, bytes.size(), -after_clusters - 80 - t, -1),
                    "_n back " + where);
                size_t from = 0;
                size_t to = 0;
                EXPECT_EQ(str_span_graphemes_n(buf.data, bytes.size(), -after_clusters + 1 - t, -1,
                                               &from, &to),
                          1)
                    << "back " << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IllFormedBytes, testing::ValuesIn(kIllFormed),
                         [](const testing::TestParamInfo<IllFormed> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
