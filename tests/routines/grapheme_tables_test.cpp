// The generated cluster tables against Unicode's files, every code point:
// the files are read by the checks' own parser (unicode_data.h), so a fault of the
// generator (a wrong range, a property dropped, a plain row that is not) shows
// here even when regenerating gives the committed tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "grapheme_model.h"
#include "grapheme_properties.h"
#include "str_slice.h"
#include "unicode_data.h"

namespace {

using namespace str_slice_internal;

constexpr uint32_t kLimit = 0x110000;

// Every code point's property byte as the files give it, in the layout
// grapheme_properties.h documents.
class GraphemeTables : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        expected_ = new std::vector<uint8_t>(kLimit, 0);
        std::vector<uint8_t> &want = *expected_;
        const std::map<std::string, uint8_t> gcb = {{"CR", kGcbCR},
                                                    {"LF", kGcbLF},
                                                    {"Control", kGcbControl},
                                                    {"Extend", kGcbExtend},
                                                    {"ZWJ", kGcbZWJ},
                                                    {"Regional_Indicator", kGcbRegionalIndicator},
                                                    {"Prepend", kGcbPrepend},
                                                    {"SpacingMark", kGcbSpacingMark},
                                                    {"L", kGcbL},
                                                    {"V", kGcbV},
                                                    {"T", kGcbT},
                                                    {"LV", kGcbLV},
                                                    {"LVT", kGcbLVT}};
        const std::map<std::string, uint8_t> incb = {
            {"Consonant", kIncbConsonant}, {"Extend", kIncbExtend}, {"Linker", kIncbLinker}};
        std::string error;
        for (const DataLine &line :
             data_lines(unicode_data_lines("GraphemeBreakProperty.txt", error))) {
            for (uint32_t cp = line.first; cp <= line.last; cp++) {
                want[cp] |= gcb.at(line.values.at(0));
            }
        }
        for (const DataLine &line :
             data_lines(unicode_data_lines("DerivedCoreProperties.txt", error))) {
            if (line.values.at(0) == "InCB") {
                for (uint32_t cp = line.first; cp <= line.last; cp++) {
                    want[cp] |= incb.at(line.values.at(1));
                }
            }
        }
        for (const DataLine &line : data_lines(unicode_data_lines("emoji-data.txt", error))) {
            if (line.values.at(0) == "Extended_Pictographic") {
                for (uint32_t cp = line.first; cp <= line.last; cp++) {
                    want[cp] |= kExtPict;
                }
            }
        }
        error_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete expected_;
        delete error_;
    }
    void SetUp() override {
        ASSERT_TRUE(error_->empty()) << *error_;
    }

    static std::vector<uint8_t> *expected_;
    static std::string *error_;
};
std::vector<uint8_t> *GraphemeTables::expected_ = nullptr;
std::string *GraphemeTables::error_ = nullptr;

TEST_F(GraphemeTables, FollowTheVersionTheHeaderNames) {
    EXPECT_STREQ(kGraphemeUnicodeVersion, STR_SLICE_UNICODE_VERSION);
}

TEST_F(GraphemeTables, EveryCodePointHasItsProperties) {
    size_t wrong = 0;
    for (uint32_t cp = 0; cp < kLimit; cp++) {
        if (grapheme_properties(cp) != (*expected_)[cp] && ++wrong <= 20) {
            ADD_FAILURE() << std::hex << "U+" << cp << ": table 0x" << +grapheme_properties(cp)
                          << ", data 0x" << +(*expected_)[cp];
        }
    }
    EXPECT_EQ(wrong, 0U);
}

TEST_F(GraphemeTables, AsciiAndEmojiLookupsAgree) {
    for (unsigned c = 0; c < 0x80; c++) {
        EXPECT_EQ(grapheme_properties_ascii(static_cast<unsigned char>(c)), (*expected_)[c]) << c;
    }
    for (unsigned low = 0; low < 0x1000; low++) {
        EXPECT_EQ(grapheme_properties_emoji(low), (*expected_)[kGraphemeEmojiStart + low])
            << std::hex << "U+" << kGraphemeEmojiStart + low;
    }
}

// A row (the first two bytes of a three-byte character) is plain exactly when
// all 64 characters it begins are well-formed and have no property.
TEST_F(GraphemeTables, PlainRowsAreExactlyThoseOfNoProperty) {
    size_t plain = 0;
    for (uint32_t lead = 0xE0; lead <= 0xEF; lead++) {
        for (uint32_t second = 0x80; second <= 0xBF; second++) {
            const uint32_t first_cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6;
            bool want = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
            for (uint32_t cp = first_cp; cp < first_cp + 64 && want; cp++) {
                want = (*expected_)[cp] == 0;
            }
            plain += want ? 1 : 0;
            for (uint32_t third : {0x80U, 0xA5U, 0xBFU}) {
                const uint32_t v = lead << 24 | second << 16 | third << 8 | 0x41;
                EXPECT_EQ(grapheme_plain_three_byte(v), want) << std::hex << v;
            }
            // Not a three-byte character: never plain.
            EXPECT_FALSE(grapheme_plain_three_byte(lead << 24 | second << 16 | 0x41 << 8));
            EXPECT_FALSE(grapheme_plain_three_byte(lead << 24 | (second & 0x3F) << 16 | 0x8080));
        }
    }
    EXPECT_GT(plain, 0U);
    for (uint32_t lead : {0x41U, 0xC3U, 0xF0U, 0xF4U}) {
        EXPECT_FALSE(grapheme_plain_three_byte(lead << 24 | 0x808080));
    }
}

// What the kernels' plain blocks take for a cluster of its own: only
// characters with no property or Hangul syllables, and most of them (every
// Cyrillic, Greek, Hebrew and Arabic letter, the Latin-1 letters, CJK
// ideographs and kana, Hangul syllables); a lead left out of the range check
// only where every character it begins is such.
TEST_F(GraphemeTables, PlainLeadsNameOnlyCharactersOfTheirOwn) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    auto own = [&](uint32_t cp) {
        const uint8_t p = (*expected_)[cp];
        return p == 0 || p == kGcbLV || p == kGcbLVT;
    };
    auto within = [](uint32_t byte, uint8_t first, uint8_t span) {
        return static_cast<uint8_t>(byte - first) <= span;
    };
    auto partial = [&](uint32_t lead) {
        return (t.partial_high[lead >> 4] & t.partial_low[lead & 15]) != 0;
    };
    size_t taken = 0;
    for (uint32_t lead = 0xC2; lead <= 0xDF; lead++) {
        bool all = true;
        for (uint32_t second = 0x80; second <= 0xBF; second++) {
            const uint32_t cp = (lead & 0x1F) << 6 | (second & 0x3F);
            const uint32_t i = lead & 0x1F;
            const bool skipped = within(second, t.two_first[0][i], t.two_span[0][i]) ||
                                 within(second, t.two_first[1][i], t.two_span[1][i]);
            EXPECT_TRUE(skipped || (*expected_)[cp] == 0) << std::hex << "U+" << cp;
            all = all && (*expected_)[cp] == 0;
            taken += skipped ? 0 : 1;
        }
        EXPECT_TRUE(partial(lead) || all) << std::hex << lead;
    }
    // A three-byte character, by its bytes.
    auto three_taken = [&](uint32_t lead, uint32_t second, uint32_t third) {
        const uint32_t i = lead & 0x0F;
        const bool row_a = second == t.three_row[0][i];
        const bool row_b = second == t.three_row[1][i];
        const bool kept = within(second, t.three_first[0][i], t.three_span[0][i]) ||
                          within(second, t.three_first[1][i], t.three_span[1][i]) || row_a || row_b;
        const bool out = (row_a && (within(third, t.row_first[0][i], t.row_span[0][i]) ||
                                    within(third, t.row_first[1][i], t.row_span[1][i]))) ||
                         (row_b && within(third, t.row_first[2][i], t.row_span[2][i]));
        return kept && !out;
    };
    for (uint32_t lead = 0xE0; lead <= 0xEF; lead++) {
        bool all = true;
        for (uint32_t second = 0x80; second <= 0xBF; second++) {
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) {
                continue;
            }
            for (uint32_t third = 0x80; third <= 0xBF; third++) {
                const uint32_t cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F);
                const bool kept = three_taken(lead, second, third);
                EXPECT_TRUE(!kept || own(cp)) << std::hex << "U+" << cp;
                all = all && own(cp);
                taken += kept ? 1 : 0;
            }
        }
        EXPECT_TRUE(partial(lead) || all) << std::hex << lead;
    }
    for (const uint32_t cp :
         {0x430U, 0x3B1U, 0x5D0U, 0x627U, 0x644U, 0xE9U, 0x4E2DU, 0x3002U, 0x3042U, 0x30A2U,
          0x30FCU, 0x2019U, 0x201CU, 0x2014U, 0xAC00U, 0xD55CU}) {
        const uint32_t i = cp >> 6 & 0x1F;
        const bool taken_here =
            cp < 0x800 ? !(within(0x80 | (cp & 0x3F), t.two_first[0][i], t.two_span[0][i]) ||
                           within(0x80 | (cp & 0x3F), t.two_first[1][i], t.two_span[1][i]))
                       : three_taken(0xE0 | cp >> 12, 0x80 | (cp >> 6 & 0x3F), 0x80 | (cp & 0x3F));
        EXPECT_TRUE(taken_here) << std::hex << "U+" << cp << " is left to the walk";
    }
    EXPECT_GT(taken, 0U);
}

// A byte's entry in partial_high & partial_low is one bit at most, the one of
// its kind, which the AVX-512 kernel picks by compares (at least 8: a CR or a
// four-byte lead; 1 or 2: a two-byte lead; 4: a three-byte one).
TEST_F(GraphemeTables, PartialLeadsHoldTheBitOfTheirKind) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    for (uint32_t b = 0; b <= 0xFF; b++) {
        const unsigned v = t.partial_high[b >> 4] & t.partial_low[b & 15];
        unsigned kind = 0;
        if (b == '\r') {
            kind = 8;
        } else if (b >= 0xF0) {
            kind = 16;
        } else if (b >= 0xC0) {
            kind = b >= 0xE0 ? 4U : b >= 0xD0 ? 2U : 1U;
        }
        const bool refused = kind >= 8;
        EXPECT_TRUE(v == kind || (v == 0 && !refused)) << std::hex << b << ": " << v;
    }
}

// The marks the kernels' plain blocks take among letters: every character a
// lead's or a row's ranges leave out, where it says they join, is a mark
// (Extend or SpacingMark) that no conjunct's consonant asks about (not a
// Linker); and the marks of prose written with them are named.
TEST_F(GraphemeTables, JoiningRangesHoldOnlyMarks) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    auto joins = [&](uint32_t cp) {
        const uint8_t p = (*expected_)[cp];
        const uint8_t g = p & kGcbMask;
        return (g == kGcbExtend || g == kGcbSpacingMark) && (p & kIncbMask) != kIncbLinker;
    };
    auto within = [](uint32_t byte, uint8_t first, uint8_t span) {
        return first != 0 && static_cast<uint8_t>(byte - first) <= span;
    };
    std::vector<uint32_t> named;
    for (uint32_t lead = 0xC2; lead <= 0xDF; lead++) {
        const uint32_t i = lead & 0x1F;
        for (uint32_t second = 0x80; second <= 0xBF; second++) {
            const uint32_t cp = (lead & 0x1F) << 6 | (second & 0x3F);
            if (t.two_joins[i] != 0 && (within(second, t.two_first[0][i], t.two_span[0][i]) ||
                                        within(second, t.two_first[1][i], t.two_span[1][i]))) {
                EXPECT_TRUE(joins(cp)) << std::hex << "U+" << cp;
                named.push_back(cp);
            }
        }
    }
    for (uint32_t i = 0; i < 16; i++) {
        for (uint32_t third = 0x80; third <= 0xBF; third++) {
            const uint32_t row_cp[2] = {
                i << 12 | (t.three_row[0][i] & 0x3FU) << 6 | (third & 0x3F),
                i << 12 | (t.three_row[1][i] & 0x3FU) << 6 | (third & 0x3F)};
            const bool out[2] = {within(third, t.row_first[0][i], t.row_span[0][i]) ||
                                     within(third, t.row_first[1][i], t.row_span[1][i]),
                                 within(third, t.row_first[2][i], t.row_span[2][i])};
            for (int row = 0; row < 2; row++) {
                if (t.row_joins[row][i] != 0 && t.three_row[row][i] != 0 && out[row]) {
                    EXPECT_TRUE(joins(row_cp[row])) << std::hex << "U+" << row_cp[row];
                    named.push_back(row_cp[row]);
                }
            }
        }
    }
    for (const uint32_t cp : {0x0301U, 0x0308U, 0x0483U, 0x05B0U, 0x05BCU, 0x064BU, 0x064EU,
                              0x0E31U, 0x0E33U, 0x0E34U, 0x0E38U, 0x0E48U, 0x3099U}) {
        EXPECT_NE(std::find(named.begin(), named.end(), cp), named.end())
            << std::hex << "U+" << cp << " is left to the walk";
    }
}

// The two-byte characters by bit, as the AVX-512 kernel looks them up: left
// out exactly where a character has a property, joining exactly where it is a
// mark that joins the one before; nothing under U+0080 taken.
TEST_F(GraphemeTables, TwoByteBitsNameEachCharacter) {
    const GraphemeTwoByteBits &t = kGraphemeTwoByteBits;
    auto bit = [](const uint8_t *bits, uint32_t cp) {
        return (bits[cp >> 3] >> (cp & 7) & 1) != 0;
    };
    size_t left_out = 0;
    size_t joining = 0;
    for (uint32_t cp = 0; cp < 0x800; cp++) {
        const uint8_t p = (*expected_)[cp];
        const uint8_t g = p & kGcbMask;
        const bool joins = cp >= 0x80 && (g == kGcbExtend || g == kGcbSpacingMark) &&
                           (p & kIncbMask) != kIncbLinker;
        EXPECT_EQ(bit(t.left_out, cp), cp < 0x80 || p != 0) << std::hex << "U+" << cp;
        EXPECT_EQ(bit(t.joins, cp), joins) << std::hex << "U+" << cp;
        left_out += bit(t.left_out, cp) ? 1 : 0;
        joining += joins ? 1 : 0;
    }
    EXPECT_GT(joining, 0U);
    EXPECT_LT(left_out, 0x800U);
}

// The exception rows' third bytes as rectangles of nibbles: a character of
// any three-byte row is in one of its row's rectangles exactly where it is
// in an exception row and not a cluster of its own, and in one of marks only
// where it is a mark that joins the one before.
TEST_F(GraphemeTables, ExceptionRectanglesNameEachCharacter) {
    const GraphemeExceptionRows &t = kGraphemeExceptionRows;
    const GraphemePlainLeads &leads = kGraphemePlainLeads;
    size_t left_out = 0;
    size_t marks = 0;
    for (unsigned lead = 0xE0; lead <= 0xEF; lead++) {
        for (unsigned second = 0x80; second <= 0xBF; second++) {
            const unsigned low = lead & 0x0FU;
            const bool exception =
                leads.three_row[0][low] == second || leads.three_row[1][low] == second;
            for (unsigned third = 0x80; third <= 0xBF; third++) {
                const uint32_t cp = low << 12 | (second & 0x3FU) << 6 | (third & 0x3FU);
                const uint8_t p = (*expected_)[cp];
                const bool own = p == 0 || p == kGcbLV || p == kGcbLVT;
                const unsigned hit = t.third_high[third >> 4] & t.third_low[third & 0x0FU] &
                                     t.row_lead[low] & t.row_second_high[second >> 4] &
                                     t.row_second_low[second & 0x0FU];
                EXPECT_EQ(hit != 0, exception && !own) << std::hex << "U+" << cp;
                const uint8_t g = p & kGcbMask;
                if ((hit & t.marks) != 0) {
                    EXPECT_TRUE((g == kGcbExtend || g == kGcbSpacingMark) &&
                                (p & kIncbMask) != kIncbLinker)
                        << std::hex << "U+" << cp;
                    marks++;
                }
                left_out += hit != 0 ? 1 : 0;
            }
        }
    }
    // Thai's vowels and tones, the kana voiced marks, ZWJ and the quotes'
    // neighbours in general punctuation.
    EXPECT_GT(left_out, 30U);
    EXPECT_GT(marks, 20U);
}

// The exception rows' characters by bit, as the AVX-512 kernel looks them
// up by a row's bit and the third byte: left out exactly where a character
// is not a cluster of its own, joining exactly where it is a mark that joins
// the one before; each row a bit of its own.
TEST_F(GraphemeTables, ExceptionBitsNameEachCharacter) {
    const GraphemeExceptionBits &t = kGraphemeExceptionBits;
    const GraphemePlainLeads &leads = kGraphemePlainLeads;
    std::vector<unsigned> places;
    size_t left_out = 0;
    for (unsigned low = 0; low < 16; low++) {
        for (unsigned row = 0; row < 2; row++) {
            const unsigned second = leads.three_row[row][low];
            const unsigned bit = t.row_bit[row][low];
            if (second == 0) {
                EXPECT_EQ(bit, 0U) << "row " << row << " of lead " << std::hex << (0xE0 | low);
                continue;
            }
            ASSERT_EQ(__builtin_popcount(bit), 1) << std::hex << (0xE0 | low) << " " << second;
            EXPECT_EQ(std::find(places.begin(), places.end(), bit), places.end())
                << "row " << std::hex << (0xE0 | low) << " " << second;
            places.push_back(bit);
            for (unsigned third = 0x80; third <= 0xBF; third++) {
                const uint32_t cp = low << 12 | (second & 0x3FU) << 6 | (third & 0x3FU);
                const uint8_t p = (*expected_)[cp];
                const uint8_t g = p & kGcbMask;
                const bool own = p == 0 || p == kGcbLV || p == kGcbLVT;
                const bool joins =
                    (g == kGcbExtend || g == kGcbSpacingMark) && (p & kIncbMask) != kIncbLinker;
                const unsigned at = third & 0x3FU;
                EXPECT_EQ((t.left_out[at] & bit) != 0, !own) << std::hex << "U+" << cp;
                EXPECT_EQ((t.joins[at] & bit) != 0, joins) << std::hex << "U+" << cp;
                left_out += own ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(places.size(), 5U);
    EXPECT_GT(left_out, 30U);
}

// The rows of three-byte characters, as the AVX-512 kernel looks them up:
// set exactly where all 64 characters of a row have no property or are Hangul
// syllables, and never for an overlong row or one of surrogates.
TEST_F(GraphemeTables, ThreeByteRowsNameEachRow) {
    size_t own_rows = 0;
    for (uint32_t row = 0; row < 1024; row++) {
        const uint32_t first = row << 6;
        bool own = first >= 0x800 && (first < 0xD800 || first > 0xDFFF);
        for (uint32_t cp = first; own && cp < first + 64; cp++) {
            const uint8_t p = (*expected_)[cp];
            own = p == 0 || p == kGcbLV || p == kGcbLVT;
        }
        const bool bit = (kGraphemeThreeByteRows.own[row >> 3] >> (row & 7) & 1) != 0;
        EXPECT_EQ(bit, own) << std::hex << "U+" << first << " to U+" << first + 63;
        own_rows += own ? 1 : 0;
    }
    // Hangul syllables, CJK ideographs: most rows.
    EXPECT_GT(own_rows, 512U);
}

// The Indic rows' classes, each from the code point's property byte read from
// the files: a refused class for anything the blocks' rules do not cover; and
// the same as bitmaps.
TEST_F(GraphemeTables, IndicClassesNameEachCodePoint) {
    size_t consonants = 0;
    size_t linkers = 0;
    for (uint32_t k = 0; k < kGraphemeIndicRows * 128; k++) {
        const uint32_t cp = kGraphemeIndicFirst + k;
        const uint8_t p = (*expected_)[cp];
        const uint8_t g = p & kGcbMask;
        const uint8_t incb = p & kIncbMask;
        uint8_t want = 0;
        if ((p & kExtPict) != 0 || (g != 0 && g != kGcbExtend && g != kGcbSpacingMark)) {
            want = kIndicRefused;
        } else {
            want = static_cast<uint8_t>((g != 0 ? kIndicJoins : 0) |
                                        (incb == kIncbConsonant ? kIndicConsonant : 0) |
                                        (incb == kIncbLinker ? kIndicLinker : 0) |
                                        (incb == kIncbExtend ? kIndicExtend : 0));
        }
        EXPECT_EQ(kGraphemeIndicClasses.rows[k / 128][k % 128], want) << std::hex << "U+" << cp;
        // The AVX2 kernel's bitmaps say the same, a set of classes a bitmap.
        for (unsigned c = 0; c < kGraphemeIndicBitCount; c++) {
            const unsigned at = k % 128;
            const bool bit = (kGraphemeIndicBits.bits[k / 128][c][at >> 3] >> (at & 7) & 1U) != 0;
            EXPECT_EQ(bit, (want & kGraphemeIndicBitSets[c]) != 0)
                << std::hex << "U+" << cp << " set " << unsigned{kGraphemeIndicBitSets[c]};
        }
        consonants += incb == kIncbConsonant ? 1 : 0;
        linkers += incb == kIncbLinker ? 1 : 0;
    }
    EXPECT_GT(consonants, 100U);
    EXPECT_GT(linkers, 3U);
}

// Emoji's block as the emoji blocks read it: the pictograph bitmap, and the
// ranges of regional indicators and skin tones, the only code points there
// with another property, each against the property byte read from the files.
// The kernel also takes ZWJ and VS16 as the marks they are.
TEST_F(GraphemeTables, EmojiPictographsNameEachCodePoint) {
    size_t pictographs = 0;
    for (uint32_t k = 0; k < kGraphemeEmojiCount; k++) {
        const uint32_t cp = kGraphemeEmojiFirst + k;
        const uint8_t p = (*expected_)[cp];
        const bool bit = (kGraphemeEmojiPictographs.bits[k >> 3] >> (k & 7) & 1U) != 0;
        EXPECT_EQ(bit, (p & kExtPict) != 0) << std::hex << "U+" << cp;
        pictographs += bit ? 1 : 0;
        uint8_t want = bit ? kExtPict : 0;
        if (cp >= kGraphemeFlagFirst && cp <= kGraphemeFlagLast) {
            want = kGcbRegionalIndicator;
        } else if (cp >= kGraphemeSkinToneFirst && cp <= kGraphemeSkinToneLast) {
            want = kGcbExtend | kIncbExtend;
        }
        EXPECT_EQ(p, want) << std::hex << "U+" << cp;
    }
    EXPECT_GT(pictographs, 2500U);
    EXPECT_EQ(kGraphemeFlagLast - kGraphemeFlagFirst, 25U);
    EXPECT_EQ((*expected_)[0x200D], kGcbZWJ | kIncbExtend);
    EXPECT_EQ((*expected_)[0xFE0F], kGcbExtend | kIncbExtend);
}

// The same block by rows of 64, as the kernels without a bitmap lookup per
// byte read it: a row is all pictographs or mixed exactly as the property
// bytes of its code points say, regional indicators and skin tones aside.
TEST_F(GraphemeTables, EmojiRowsNameEachRow) {
    size_t all_rows = 0;
    size_t mixed_rows = 0;
    for (uint32_t row = 0; row < kGraphemeEmojiCount / 64; row++) {
        size_t picked = 0;
        size_t pictographs = 0;
        for (uint32_t cp = kGraphemeEmojiFirst + row * 64; cp < kGraphemeEmojiFirst + row * 64 + 64;
             cp++) {
            const uint8_t p = (*expected_)[cp];
            if (p == kGcbRegionalIndicator || p == (kGcbExtend | kIncbExtend)) {
                continue;
            }
            picked++;
            pictographs += (p & kExtPict) != 0 ? 1 : 0;
        }
        const unsigned entry = kGraphemeEmojiRows.classes[row & 0x0F];
        const bool all = (entry >> (row >> 4) & 1U) != 0;
        const bool mixed = (entry >> (4 + (row >> 4)) & 1U) != 0;
        EXPECT_EQ(all, pictographs == picked) << "row " << row;
        EXPECT_EQ(mixed, pictographs != 0 && pictographs != picked) << "row " << row;
        all_rows += all ? 1 : 0;
        mixed_rows += mixed ? 1 : 0;
    }
    // Faces (U+1F600) and animals (U+1F400) fill their rows; hands
    // (U+1F900) share theirs.
    EXPECT_NE(kGraphemeEmojiRows.classes[0x18 & 0x0F] & (1U << (0x18 >> 4)), 0U);
    EXPECT_NE(kGraphemeEmojiRows.classes[0x10 & 0x0F] & (1U << (0x10 >> 4)), 0U);
    EXPECT_NE(kGraphemeEmojiRows.classes[0x24 & 0x0F] & (1U << (4 + (0x24 >> 4))), 0U);
    EXPECT_GT(all_rows, 20U);
    EXPECT_GT(mixed_rows, 5U);
}

// The model the walks are held to knows its sample characters' properties
// by hand: they must be this version's.
TEST_F(GraphemeTables, ModelCharactersHaveTheirProperties) {
    const uint8_t gcb[] = {0,
                           kGcbCR,
                           kGcbLF,
                           kGcbControl,
                           kGcbExtend,
                           kGcbZWJ,
                           kGcbRegionalIndicator,
                           kGcbPrepend,
                           kGcbSpacingMark,
                           kGcbL,
                           kGcbV,
                           kGcbT,
                           kGcbLV,
                           kGcbLVT};
    const uint8_t incb[] = {0, kIncbConsonant, kIncbExtend, kIncbLinker};
    std::vector<ModelChar> chars(std::begin(kModelChars), std::end(kModelChars));
    chars.insert(chars.end(), std::begin(kScriptChars), std::end(kScriptChars));
    for (const ModelChar &c : chars) {
        const uint8_t want =
            static_cast<uint8_t>(gcb[static_cast<int>(c.gcb)] | incb[static_cast<int>(c.incb)] |
                                 (c.pict ? kExtPict : 0));
        EXPECT_EQ((*expected_)[c.cp], want) << std::hex << "U+" << static_cast<uint32_t>(c.cp);
    }
}

}  // namespace
