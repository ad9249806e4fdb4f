// str_head_utf8, str_tail_utf8, str_head_graphemes, str_tail_graphemes and
// their _n forms: the longest prefix or suffix within a unit budget and a
// byte budget, held to where the models and Unicode's own file put the
// boundaries, for every unit budget and byte budgets at and around every
// boundary, both at once; and what they examine, where text is ill-formed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exact_buffer.h"
#include "grapheme_model.h"
#include "str_slice.h"
#include "unicode_data.h"
#include "utf8_model.h"

namespace {

using Edge = int (*)(const char *, size_t, size_t, size_t, size_t *);
using TerminatedEdge = int (*)(const char *, size_t, size_t, size_t *);

struct Routines {
    const char *name;
    Edge head_n, tail_n;
    TerminatedEdge head, tail;
};

const Routines kCodePoints{"code points", str_head_utf8_n, str_tail_utf8_n, str_head_utf8,
                           str_tail_utf8};
const Routines kClusters{"clusters", str_head_graphemes_n, str_tail_graphemes_n, str_head_graphemes,
                         str_tail_graphemes};

constexpr size_t kMarker = 0xDEAD;

// The longest prefix within both budgets, from where the units start
// (`starts`: 0, each later unit's start, the length): the furthest start at
// most `units` on that lies within `bytes`.
size_t want_head(const std::vector<size_t> &starts, size_t units, size_t bytes) {
    const size_t count = starts.size() - 1;
    size_t k = units < count ? units : count;
    while (starts[k] > bytes) {
        k--;
    }
    return starts[k];
}

size_t want_tail(const std::vector<size_t> &starts, size_t units, size_t bytes) {
    const size_t count = starts.size() - 1;
    const size_t len = starts.back();
    size_t k = units < count ? count - units : 0;
    while (len - starts[k] > bytes) {
        k++;
    }
    return starts[k];
}

// Budgets worth asking about: none, nothing, and at and around each boundary
// (as a head's end and as a tail's length).
std::vector<size_t> byte_budgets(const std::vector<size_t> &starts) {
    const size_t len = starts.back();
    std::vector<size_t> budgets = {0, SIZE_MAX, SIZE_MAX - 1};
    for (size_t b : starts) {
        for (size_t v : {b, len - b}) {
            budgets.push_back(v);
            budgets.push_back(v + 1);
            if (v > 0) {
                budgets.push_back(v - 1);
            }
        }
    }
    return budgets;
}

// Every form of the routines against the boundaries, for every unit budget
// from 0 to one past the count and none, with every byte budget above.
void expect_edges(const Routines &r, const std::string &bytes, const std::vector<size_t> &starts,
                  const std::string &what) {
    const ExactBuffer buf(bytes);
    const bool terminated = bytes.find('\0') == std::string::npos;
    std::vector<size_t> unit_budgets;
    for (size_t u = 0; u <= starts.size(); u++) {
        unit_budgets.push_back(u);
    }
    unit_budgets.push_back(SIZE_MAX);
    for (size_t units : unit_budgets) {
        for (size_t budget : byte_budgets(starts)) {
            const std::string where = std::string(r.name) + ", " + what + ": " +
                                      std::to_string(units) + " units, " + std::to_string(budget) +
                                      " bytes";
            const size_t head = want_head(starts, units, budget);
            const size_t tail = want_tail(starts, units, budget);
            size_t got = kMarker;
            ASSERT_EQ(r.head_n(buf.data, bytes.size(), units, budget, &got), 1)
                << "head_n " << where;
            ASSERT_EQ(got, head) << "head_n " << where;
            got = kMarker;
            ASSERT_EQ(r.tail_n(buf.data, bytes.size(), units, budget, &got), 1)
                << "tail_n " << where;
            ASSERT_EQ(got, tail) << "tail_n " << where;
            if (terminated) {
                got = kMarker;
                ASSERT_EQ(r.head(bytes.c_str(), units, budget, &got), 1) << "head " << where;
                ASSERT_EQ(got, head) << "head " << where;
                got = kMarker;
                ASSERT_EQ(r.tail(bytes.c_str(), units, budget, &got), 1) << "tail " << where;
                ASSERT_EQ(got, tail) << "tail " << where;
            }
        }
    }
}

// Code points at every edge of the encoding, and the common ones.
const char32_t kCodePointSamples[] = {0x41,   0x7F,    0x80,     0x7FF, 0x800,  0xD7FF,  0xE000,
                                      0xFFFF, 0x10000, 0x10FFFF, 0xE9,  0x4E2D, 0x1F600, 0x0A};

std::string random_code_points(std::mt19937 &draw, size_t count, bool with_nul) {
    std::string text;
    const size_t kinds = sizeof kCodePointSamples / sizeof kCodePointSamples[0];
    for (size_t i = 0; i < count; i++) {
        text += with_nul && draw() % 16 == 0 ? std::string(1, '\0')
                                             : encode(kCodePointSamples[draw() % kinds]);
    }
    return text;
}

TEST(HeadsTails, CodePointsAgreeWithTheModel) {
    std::mt19937 draw(20261217);
    for (int round = 0; round < 60; round++) {
        const std::string text = random_code_points(draw, draw() % 24, round % 3 == 0);
        expect_edges(kCodePoints, text, well_formed_prefix(text), "round " + std::to_string(round));
    }
    expect_edges(kCodePoints, "", {0}, "empty");
}

std::vector<ModelChar> random_clusters(std::mt19937 &draw, size_t count) {
    const size_t kinds = sizeof kModelChars / sizeof kModelChars[0];
    std::vector<ModelChar> s;
    while (s.size() < count) {
        if (draw() % 8 == 0) {
            for (size_t run = 8 + draw() % 12; run > 0; run--) {
                s.push_back(kModelChars[0]);
            }
        } else {
            s.push_back(kModelChars[draw() % kinds]);
        }
    }
    return s;
}

TEST(HeadsTails, ClustersAgreeWithTheModel) {
    std::mt19937 draw(20261218);
    for (int round = 0; round < 80; round++) {
        const std::vector<ModelChar> s = random_clusters(draw, draw() % 20);
        expect_edges(kClusters, model_encode(s), model_cluster_starts(s),
                     "round " + std::to_string(round));
    }
}

// Texts long enough for the walks' wide steps (the UTF-8 kernels' 64-byte
// blocks, the cluster walk's stretches and ASCII runs), with budgets around
// a few boundaries.
TEST(HeadsTails, LongTextsAgreeWithTheModels) {
    std::mt19937 draw(20261219);
    for (int round = 0; round < 6; round++) {
        const std::string text = random_code_points(draw, 300 + draw() % 300, false) +
                                 std::string(200 + draw() % 100, 'a');
        const std::vector<size_t> starts = well_formed_prefix(text);
        const size_t count = starts.size() - 1;
        const ExactBuffer buf(text);
        for (int probe = 0; probe < 40; probe++) {
            const size_t units = probe % 4 == 0 ? SIZE_MAX : draw() % (count + 2);
            const size_t at = starts[draw() % starts.size()];
            for (size_t budget : {at, at + 1, at > 0 ? at - 1 : 0, text.size() - at, SIZE_MAX}) {
                size_t got = kMarker;
                ASSERT_EQ(str_head_utf8_n(buf.data, text.size(), units, budget, &got), 1);
                ASSERT_EQ(got, want_head(starts, units, budget)) << units << " " << budget;
                ASSERT_EQ(str_head_utf8(text.c_str(), units, budget, &got), 1);
                ASSERT_EQ(got, want_head(starts, units, budget)) << units << " " << budget;
                ASSERT_EQ(str_tail_utf8_n(buf.data, text.size(), units, budget, &got), 1);
                ASSERT_EQ(got, want_tail(starts, units, budget)) << units << " " << budget;
            }
        }
        const std::vector<ModelChar> s = random_clusters(draw, 400);
        const std::string clusters = model_encode(s);
        const std::vector<size_t> cluster_starts = model_cluster_starts(s);
        const ExactBuffer cbuf(clusters);
        for (int probe = 0; probe < 40; probe++) {
            const size_t units = probe % 4 == 0 ? SIZE_MAX : draw() % cluster_starts.size();
            const size_t at = cluster_starts[draw() % cluster_starts.size()];
            for (size_t budget : {at, at + 1, clusters.size() - at, SIZE_MAX}) {
                size_t got = kMarker;
                ASSERT_EQ(str_head_graphemes_n(cbuf.data, clusters.size(), units, budget, &got), 1);
                ASSERT_EQ(got, want_head(cluster_starts, units, budget)) << units << " " << budget;
                ASSERT_EQ(str_head_graphemes(clusters.c_str(), units, budget, &got), 1);
                ASSERT_EQ(got, want_head(cluster_starts, units, budget)) << units << " " << budget;
                ASSERT_EQ(str_tail_graphemes_n(cbuf.data, clusters.size(), units, budget, &got), 1);
                ASSERT_EQ(got, want_tail(cluster_starts, units, budget)) << units << " " << budget;
            }
        }
    }
}

TEST(HeadsTails, UnicodeConformanceFile) {
    std::string error;
    const std::vector<std::string> lines = unicode_data_lines("GraphemeBreakTest.txt", error);
    ASSERT_FALSE(lines.empty()) << error;
    size_t cases = 0;
    for (const std::string &line : lines) {
        std::string bytes;
        std::vector<size_t> starts;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ASSERT_TRUE(parse_break_test_line(line, bytes, starts)) << line;
        expect_edges(kClusters, bytes, starts, line);
        cases++;
    }
    EXPECT_EQ(cases, 766U);
}

// Ill-formed bytes: 0 where the call examines them, the answer where it does
// not. Each row: the text, the budgets, and the expected result (0, or 1 and
// the offset).
struct IllFormedCase {
    const char *name;
    std::string text;
    size_t units, bytes;
    int want;
    size_t offset;
};

const IllFormedCase kHeadsUtf8[] = {
    // The byte budget stops it at a lead whose announced length does not fit:
    // the rest of that sequence is not examined.
    {"cut_lead_over_budget", "a\xe2\x82", SIZE_MAX, 2, 1, 1},
    {"cut_lead_over_budget_by_one", "a\xe2\x82", SIZE_MAX, 3, 1, 1},
    {"cut_lead_within_budget", "a\xe2\x82", SIZE_MAX, SIZE_MAX, 0, 0},
    {"unit_budget_stops_before_bad", "ab\xff", 2, SIZE_MAX, 1, 2},
    {"bad_after_all_units", "ab\xff", 3, SIZE_MAX, 0, 0},
    {"byte_budget_ends_before_bad", "ab\xff", SIZE_MAX, 2, 1, 2},
    {"bad_byte_fits_budget", "ab\xff", SIZE_MAX, 3, 0, 0},
    {"zero_units_on_bad", "\xff", 0, SIZE_MAX, 1, 0},
    {"zero_bytes_on_bad", "\xff", SIZE_MAX, 0, 1, 0},
    {"overlong_fits", "a\xc0\xaf", SIZE_MAX, 3, 0, 0},
    {"surrogate_over_budget", "a\xed\xa0\x80", SIZE_MAX, 3, 1, 1},
};

const IllFormedCase kTailsUtf8[] = {
    {"unit_budget_stops_after_bad",
     "\xff"
     "ab",
     2, SIZE_MAX, 1, 1},
    {"bad_within_units",
     "\xff"
     "ab",
     3, SIZE_MAX, 0, 0},
    {"byte_budget_stops_after_bad",
     "\xff"
     "ab",
     SIZE_MAX, 2, 1, 1},
    // A character that starts before the budget is stepped over, not examined.
    {"euro_starts_before_budget", "x\xe2\x82\xac", SIZE_MAX, 2, 1, 4},
    {"text_starts_inside_a_character", "\x82\xac", SIZE_MAX, SIZE_MAX, 0, 0},
    {"four_continuations_in_budget", "a\x80\x80\x80\x80", SIZE_MAX, 4, 0, 0},
    {"zero_units_on_bad", "\xff", 0, SIZE_MAX, 1, 1},
    {"zero_bytes_on_bad", "\xff", SIZE_MAX, 0, 1, 1},
    {"lead_without_continuations", "a\xe2", SIZE_MAX, SIZE_MAX, 0, 0},
};

const IllFormedCase kHeadsGraphemes[] = {
    // The code point after the last cluster decides where it ends: examined.
    {"bad_after_last_cluster", "ab\xff", 2, SIZE_MAX, 0, 0},
    {"bad_two_clusters_on", "ab\xff", 1, SIZE_MAX, 1, 1},
    {"bad_at_the_budget", "ab\xff", SIZE_MAX, 2, 0, 0},
    {"bad_past_the_budget", "ab\xff", SIZE_MAX, 1, 1, 1},
    {"first_over_budget_by_its_lead", "\xe2\x82", SIZE_MAX, 1, 1, 0},
    {"first_cut_short", "\xe2\x82", SIZE_MAX, 3, 0, 0},
    {"zero_units_on_bad", "\xff", 0, SIZE_MAX, 1, 0},
};

const IllFormedCase kTailsGraphemes[] = {
    // The code point before the first cluster decides where it starts.
    {"bad_before_first_cluster",
     "\xff"
     "ab",
     2, SIZE_MAX, 0, 0},
    {"bad_two_clusters_back",
     "\xff"
     "ab",
     1, SIZE_MAX, 1, 2},
    {"bad_past_the_budget",
     "\xff"
     "ab",
     SIZE_MAX, 1, 1, 2},
    {"last_starts_before_budget", "x\xe2\x82\xac", SIZE_MAX, 2, 1, 4},
    {"zero_bytes_on_bad", "\xff", SIZE_MAX, 0, 1, 1},
};

void expect_ill_formed_cases(Edge edge, TerminatedEdge terminated, const IllFormedCase *rows,
                             size_t count, const char *what) {
    for (size_t i = 0; i < count; i++) {
        const IllFormedCase &row = rows[i];
        const ExactBuffer buf(row.text);
        size_t got = kMarker;
        EXPECT_EQ(edge(buf.data, row.text.size(), row.units, row.bytes, &got), row.want)
            << what << " _n " << row.name;
        EXPECT_EQ(got, row.want == 1 ? row.offset : kMarker) << what << " _n " << row.name;
        got = kMarker;
        EXPECT_EQ(terminated(row.text.c_str(), row.units, row.bytes, &got), row.want)
            << what << " " << row.name;
        EXPECT_EQ(got, row.want == 1 ? row.offset : kMarker) << what << " " << row.name;
    }
}

TEST(HeadsTails, IllFormedWhereTheyLookAndNotElsewhere) {
    expect_ill_formed_cases(str_head_utf8_n, str_head_utf8, kHeadsUtf8, std::size(kHeadsUtf8),
                            "head_utf8");
    expect_ill_formed_cases(str_tail_utf8_n, str_tail_utf8, kTailsUtf8, std::size(kTailsUtf8),
                            "tail_utf8");
    expect_ill_formed_cases(str_head_graphemes_n, str_head_graphemes, kHeadsGraphemes,
                            std::size(kHeadsGraphemes), "head_graphemes");
    expect_ill_formed_cases(str_tail_graphemes_n, str_tail_graphemes, kTailsGraphemes,
                            std::size(kTailsGraphemes), "tail_graphemes");
}

// A long text with a bad byte far from the ends: a head or tail that stops
// before it answers, one that must pass it does not.
TEST(HeadsTails, IllFormedFarFromTheResult) {
    const std::string text = std::string(500, 'a') + "\xff" + std::string(500, 'b');
    const ExactBuffer buf(text);
    for (const Routines *r : {&kCodePoints, &kClusters}) {
        size_t got = kMarker;
        EXPECT_EQ(r->head_n(buf.data, text.size(), 100, SIZE_MAX, &got), 1) << r->name;
        EXPECT_EQ(got, 100U) << r->name;
        EXPECT_EQ(r->head_n(buf.data, text.size(), SIZE_MAX, 400, &got), 1) << r->name;
        EXPECT_EQ(got, 400U) << r->name;
        EXPECT_EQ(r->tail_n(buf.data, text.size(), 100, SIZE_MAX, &got), 1) << r->name;
        EXPECT_EQ(got, text.size() - 100) << r->name;
        EXPECT_EQ(r->tail_n(buf.data, text.size(), SIZE_MAX, 400, &got), 1) << r->name;
        EXPECT_EQ(got, text.size() - 400) << r->name;
        got = kMarker;
        EXPECT_EQ(r->head_n(buf.data, text.size(), 600, SIZE_MAX, &got), 0) << r->name;
        EXPECT_EQ(r->tail_n(buf.data, text.size(), SIZE_MAX, 700, &got), 0) << r->name;
        EXPECT_EQ(r->head(text.c_str(), SIZE_MAX, SIZE_MAX, &got), 0) << r->name;
        EXPECT_EQ(got, kMarker) << r->name;
    }
}

TEST(HeadsTails, NullTextOrOutParameter) {
    size_t got = kMarker;
    for (const Routines *r : {&kCodePoints, &kClusters}) {
        EXPECT_EQ(r->head_n(nullptr, 0, 1, 1, &got), 0) << r->name;
        EXPECT_EQ(r->tail_n(nullptr, 0, 1, 1, &got), 0) << r->name;
        EXPECT_EQ(r->head(nullptr, 1, 1, &got), 0) << r->name;
        EXPECT_EQ(r->tail(nullptr, 1, 1, &got), 0) << r->name;
        EXPECT_EQ(r->head_n("ab", 2, 1, 1, nullptr), 0) << r->name;
        EXPECT_EQ(r->tail_n("ab", 2, 1, 1, nullptr), 0) << r->name;
        EXPECT_EQ(r->head("ab", 1, 1, nullptr), 0) << r->name;
        EXPECT_EQ(r->tail("ab", 1, 1, nullptr), 0) << r->name;
    }
    EXPECT_EQ(got, kMarker);
}

// What users ask, as they would write it.
TEST(HeadsTails, KnownAnswers) {
    // A family is one cluster: at most 2 characters keep it whole.
    const std::string name = "Ana \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1FA\U0001F1F8";
    size_t to = 0;
    ASSERT_EQ(str_head_graphemes(name.c_str(), 5, SIZE_MAX, &to), 1);
    EXPECT_EQ(name.substr(0, to), "Ana \U0001F468\u200D\U0001F469\u200D\U0001F467");
    ASSERT_EQ(str_head_utf8(name.c_str(), 5, SIZE_MAX, &to), 1);
    EXPECT_EQ(name.substr(0, to), "Ana \U0001F468");
    // At most 10 bytes: the family (18 bytes) does not fit, so nothing of it.
    ASSERT_EQ(str_head_graphemes(name.c_str(), SIZE_MAX, 10, &to), 1);
    EXPECT_EQ(name.substr(0, to), "Ana ");
    size_t from = 0;
    ASSERT_EQ(str_tail_graphemes(name.c_str(), 1, SIZE_MAX, &from), 1);
    EXPECT_EQ(name.substr(from), "\U0001F1FA\U0001F1F8");
    ASSERT_EQ(str_tail_graphemes(name.c_str(), 3, 12, &from), 1);
    EXPECT_EQ(name.substr(from), " \U0001F1FA\U0001F1F8");
    ASSERT_EQ(str_tail_utf8(name.c_str(), 1, SIZE_MAX, &from), 1);
    EXPECT_EQ(name.substr(from), "\U0001F1F8");
    // An accent never jumps: e + U+0301 is one cluster of 3 bytes.
    ASSERT_EQ(str_head_graphemes("cafe\u0301!", SIZE_MAX, 5, &to), 1);
    EXPECT_EQ(to, 3U);
    ASSERT_EQ(str_head_graphemes("cafe\u0301!", 4, SIZE_MAX, &to), 1);
    EXPECT_EQ(to, 6U);
    // The whole text fits: *to == len says nothing was cut.
    ASSERT_EQ(str_head_graphemes("Bob", 20, SIZE_MAX, &to), 1);
    EXPECT_EQ(to, 3U);
    EXPECT_EQ(str_head_graphemes("Bob\xff", 20, SIZE_MAX, &to), 0);
}

}  // namespace
