// str_count_utf8, str_count_graphemes and their _n forms against the models
// and Unicode's own files; str_valid_utf8 and str_valid_utf8_n against the
// model's longest well-formed prefix, with every ill-formed row at every
// offset of long texts, so that it falls inside and at the edges of the
// kernels' blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exact_buffer.h"
#include "grapheme_model.h"
#include "ill_formed_utf8.h"
#include "str_slice.h"
#include "unicode_data.h"
#include "utf8_model.h"

namespace {

// Holds the counting and validating routines to answers worked out separately: by the models, by
// Unicode's files, or by hand. Count checks go mostly through expect_counts, which tries both the
// _n and the terminated forms; ill-formed rows are spliced into long texts and compared with the
// end of the model's well-formed prefix. Out-parameters start at this value, so a refused call
// that writes to one is noticed.
constexpr size_t kMarker = 0xDEAD;

// Every form's count of `bytes`, which must be `want` (or refused, marker
// untouched, when `well_formed` is false).
void expect_counts(const std::string &bytes, bool well_formed, size_t want_code_points,
                   size_t want_clusters, const std::string &what) {
    const ExactBuffer buf(bytes);
    // The terminated forms would stop at an inner NUL and count a shorter text, so they are tried
    // only where there is none.
    const bool terminated = bytes.find('\0') == std::string::npos;
    // Index 0 is code points and index 1 clusters, in this array and in both function tables; the
    // three must keep the same order.
    const size_t want[2] = {want_code_points, want_clusters};
    int (*const counts_n[2])(const char *, size_t, size_t *) = {str_count_utf8_n,
                                                                str_count_graphemes_n};
    int (*const counts[2])(const char *, size_t *) = {str_count_utf8, str_count_graphemes};
    for (int i = 0; i < 2; i++) {
        size_t got = kMarker;
        EXPECT_EQ(counts_n[i](buf.data, bytes.size(), &got), well_formed ? 1 : 0) << what << i;
        EXPECT_EQ(got, well_formed ? want[i] : kMarker) << what << " _n " << i;
        if (terminated) {
            // Set again, or the count left by the _n form could pass for this form's own.
            got = kMarker;
            EXPECT_EQ(counts[i](bytes.c_str(), &got), well_formed ? 1 : 0) << what << i;
            EXPECT_EQ(got, well_formed ? want[i] : kMarker) << what << " " << i;
        }
    }
}

TEST(Counts, AgreeWithTheModels) {
    // A fixed seed gives the same texts on each run, so a round number in a failure is enough to
    // find its text again.
    std::mt19937 draw(20261220);
    const size_t kinds = sizeof kModelChars / sizeof kModelChars[0];
    for (int round = 0; round < 200; round++) {
        std::vector<ModelChar> s;
        // The length is drawn once, before the loop: up to 29 characters in the first 150 rounds,
        // up to 599 in the last 50. Zero is possible and gives an empty text.
        for (size_t length = draw() % (round < 150 ? 30 : 600); s.size() < length;) {
            // The first model character gets a third of the draws on top of its even share, so
            // runs of it occur between the others.
            s.push_back(draw() % 3 == 0 ? kModelChars[0] : kModelChars[draw() % kinds]);
        }
        const std::string bytes = model_encode(s);
        // The model's list of starts also holds the end of the text, hence one less for the number
        // of clusters.
        expect_counts(bytes, true, s.size(), model_cluster_starts(s).size() - 1,
                      "round " + std::to_string(round));
    }
    expect_counts("", true, 0, 0, "empty");
    expect_counts(std::string("a\0b", 3), true, 3, 3, "NUL is a character");
    // Three pairs, each one cluster: e with its accent, the two halves of a flag, and CR LF.
    expect_counts("e\u0301\U0001F1FA\U0001F1F8\r\n", true, 6, 3, "known");
}

TEST(Counts, UnicodeConformanceFile) {
    std::string error;
    const std::vector<std::string> lines = unicode_data_lines("GraphemeBreakTest.txt", error);
    ASSERT_FALSE(lines.empty()) << error;
    for (const std::string &line : lines) {
        std::string bytes;
        std::vector<size_t> starts;
        if (!line.empty() && line[0] != '#' && parse_break_test_line(line, bytes, starts)) {
            // The file gives only the cluster boundaries; the code points are counted from the
            // model's prefix offsets, which like the starts have one entry more than there are
            // items.
            expect_counts(bytes, true, well_formed_prefix(bytes).size() - 1, starts.size() - 1,
                          line);
        }
    }
}

TEST(Counts, EveryEmojiSequenceIsOneCluster) {
    std::string error;
    const std::vector<EmojiSequence> sequences =
        emoji_sequences(unicode_data_lines("emoji-test.txt", error));
    // Stops here when the file could not be read or gave too few sequences; with an empty list the
    // loop below would check nothing.
    ASSERT_GT(sequences.size(), 4000U) << error;
    std::string all;
    for (const EmojiSequence &sequence : sequences) {
        size_t count = kMarker;
        ASSERT_EQ(str_count_graphemes(sequence.bytes.c_str(), &count), 1) << sequence.line;
        EXPECT_EQ(count, 1U) << sequence.line;
        // A newline breaks on both sides, so neighbours such as two flags cannot join. It is a
        // cluster itself, which makes two for each sequence in the total.
        all += sequence.bytes + "\n";
    }
    size_t count = kMarker;
    ASSERT_EQ(str_count_graphemes_n(all.data(), all.size(), &count), 1);
    EXPECT_EQ(count, 2 * sequences.size());
}

TEST(Counts, NullTextOrOutParameter) {
    size_t got = kMarker;
    EXPECT_EQ(str_count_utf8(nullptr, &got), 0);
    EXPECT_EQ(str_count_utf8_n(nullptr, 0, &got), 0);
    EXPECT_EQ(str_count_graphemes(nullptr, &got), 0);
    EXPECT_EQ(str_count_graphemes_n(nullptr, 0, &got), 0);
    EXPECT_EQ(str_count_utf8("a", nullptr), 0);
    EXPECT_EQ(str_count_utf8_n("a", 1, nullptr), 0);
    EXPECT_EQ(str_count_graphemes("a", nullptr), 0);
    EXPECT_EQ(str_count_graphemes_n("a", 1, nullptr), 0);
    // One check serves all the calls above that were given &got: a write by one of them would have
    // replaced the marker.
    EXPECT_EQ(got, kMarker);
    EXPECT_EQ(str_valid_utf8(nullptr), 0U);
    EXPECT_EQ(str_valid_utf8_n(nullptr, 5), 0U);
}

// Each ill-formed row at every offset of a long text of one kind, as the
// model sees it: the valid length is where the row begins (or where a
// sequence the row cuts short began), and nothing counts.
class IllFormedEverywhere : public testing::TestWithParam<IllFormed> {};

TEST_P(IllFormedEverywhere, ValidLengthAndCounts) {
    const std::string &bad = GetParam().bad;
    for (const std::string &unit : {std::string("a"), std::string("\u00e9"), std::string("\u4e2d"),
                                    std::string("\U0001F600")}) {
        std::string base;
        while (base.size() < 300) {
            base += unit;
        }
        // Steps by whole characters, so the row never splits one of the base's own and the row is
        // the only fault. The last step puts it after the whole base.
        for (size_t at = 0; at <= base.size(); at += unit.size()) {
            const std::string text = base.substr(0, at) + bad + base.substr(at);
            // The last offset of the model's prefix is where well-formed text ends, so it is the
            // valid length.
            const size_t want = well_formed_prefix(text).back();
            // Guards the test itself: a row that became well-formed in this setting would prove
            // nothing.
            ASSERT_LT(want, text.size()) << "the model finds it well-formed";
            const ExactBuffer buf(text);
            ASSERT_EQ(str_valid_utf8_n(buf.data, text.size()), want) << unit << " at " << at;
            if (text.find('\0') == std::string::npos) {
                ASSERT_EQ(str_valid_utf8(text.c_str()), want) << unit << " at " << at;
            }
            // Set once for both calls: each must refuse and leave it alone.
            size_t count = kMarker;
            ASSERT_EQ(str_count_utf8_n(buf.data, text.size(), &count), 0) << at;
            ASSERT_EQ(str_count_graphemes_n(buf.data, text.size(), &count), 0) << at;
            ASSERT_EQ(count, kMarker);
        }
        // Cut short at the very end.
        const std::string text = base + bad;
        const ExactBuffer buf(text);
        EXPECT_EQ(str_valid_utf8_n(buf.data, text.size()), well_formed_prefix(text).back());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, IllFormedEverywhere, testing::ValuesIn(kIllFormed),
                         [](const testing::TestParamInfo<IllFormed> &info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Texts long enough to be walked in pieces, with characters of every length
// across every place a piece may end, and each ill-formed row near the
// places a piece of a power of two could end: found where it begins, never
// lost between two pieces.
TEST(Valid, LongTextsWalkedInPieces) {
    constexpr size_t kLong = 40000;
    for (const std::string &unit : {std::string("a"), std::string("\u00e9"), std::string("\u4e2d"),
                                    std::string("\U0001F600")}) {
        // Leading ASCII moves the characters against any fixed offset. With the three-byte unit,
        // offset 8192 falls after two bytes of a character at shift 0, after one at shift 1, and
        // between two at shift 2.
        for (size_t shift = 0; shift < 4; shift++) {
            std::string text(shift, 'a');
            size_t characters = shift;
            while (text.size() < kLong) {
                text += unit;
                characters++;
            }
            const ExactBuffer buf(text);
            ASSERT_EQ(str_valid_utf8_n(buf.data, text.size()), text.size()) << unit << shift;
            ASSERT_EQ(str_valid_utf8(text.c_str()), text.size()) << unit << shift;
            // None of these units joins its neighbour, so clusters and code points are equal in
            // number.
            expect_counts(text, true, characters, characters, unit);
        }
        std::string base;
        while (base.size() < kLong) {
            base += unit;
        }
        for (const IllFormed &row : kIllFormed) {
            // The edges are 8192, 16384, 24576 and 32768, each tried from 72 bytes before to 72
            // after.
            for (size_t edge = 8192; edge < kLong; edge += 8192) {
                for (size_t at = edge - 72; at <= edge + 72; at++) {
                    if (at % unit.size() != 0) {
                        continue;  // inside a character
                    }
                    std::string text = base;
                    text.insert(at, row.bad);
                    // All before `at` is whole characters, so the model need only read the row and
                    // the 8 bytes after it, not the 40000 of the text. A row wrong from its first
                    // byte gives 0 there, and `want` is `at` itself.
                    const size_t want =
                        at + well_formed_prefix(row.bad + base.substr(at, 8)).back();
                    const ExactBuffer buf(text);
                    ASSERT_EQ(str_valid_utf8_n(buf.data, text.size()), want)
                        << row.name << " after " << unit << " at " << at;
                    size_t count = kMarker;
                    ASSERT_EQ(str_count_utf8_n(buf.data, text.size(), &count), 0) << at;
                }
            }
        }
    }
}

TEST(Valid, WholeTextsAndKnownAnswers) {
    std::mt19937 draw(20261221);
    for (int round = 0; round < 50; round++) {
        std::string text;
        for (size_t n = draw() % 2000; n > 0; n--) {
            // One to four bytes long, with the last code point of the two-, three- and four-byte
            // lengths among them. The 0 puts NULs inside the text, so only the _n form can read it
            // whole.
            const char32_t samples[] = {0x41, 0xE9, 0x4E2D, 0x1F600, 0x7FF, 0xFFFF, 0x10FFFF, 0};
            text += encode(samples[draw() % 8]);
        }
        const ExactBuffer buf(text);
        ASSERT_EQ(str_valid_utf8_n(buf.data, text.size()), text.size()) << round;
    }
    EXPECT_EQ(str_valid_utf8(""), 0U);
    EXPECT_EQ(str_valid_utf8("h\xc3\xa9llo"), 6U);
    EXPECT_EQ(str_valid_utf8("Bob\xff"), 3U);
    // A sequence cut off by the end is left out entirely: the length stops before its lead byte.
    EXPECT_EQ(str_valid_utf8("ab\xe2\x82"), 2U);
    // The NUL counts as a valid byte in the _n form; the length stops at \xc0, which can begin no
    // character.
    EXPECT_EQ(str_valid_utf8_n("a\0\xc0\xaf", 4), 2U);
}

}  // namespace
