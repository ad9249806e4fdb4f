// AVX2: 64-byte blocks as two 32-byte vectors, checked by the lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <immintrin.h>

#include <cstring>

#include "../grapheme_properties.h"
#include "../utf8_walk.h"
#include "bit_runs.h"
#include "emoji_rows.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace avx2 {

#define STR_SLICE_KERNEL_TARGET __attribute__((target("avx2,popcnt")))

struct Block {
    __m256i low;
    __m256i high;
};

// A vector of the byte kByte. GCC builds each such constant again where it
// is used, three instructions a time, in the walks' loops: read from memory
// through a pointer it cannot see through, the load folds into the
// instruction that uses it (code points a MiB 13 % faster, Arabic and Hebrew
// clusters 12 %). Clang keeps or loads its constants itself, and the empty
// asm only costs it.
#if defined(__clang__)
template <char kByte>
STR_SLICE_KERNEL_TARGET inline __m256i splat() {
    return _mm256_set1_epi8(kByte);
}
#else
struct Bytes32 {
    alignas(32) char bytes[32];
};

constexpr Bytes32 bytes32(char c) {
    Bytes32 r{};
    for (char &b : r.bytes) {
        b = c;
    }
    return r;
}

template <char kByte>
constexpr Bytes32 kSplat = bytes32(kByte);

template <char kByte>
STR_SLICE_KERNEL_TARGET inline __m256i splat() {
    const char *at = kSplat<kByte>.bytes;
    __asm__("" : "+r"(at));
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(at));
}
#endif

STR_SLICE_KERNEL_TARGET inline __m256i load32(const unsigned char *p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

STR_SLICE_KERNEL_TARGET inline Block load_block(const unsigned char *p) {
    return {load32(p), load32(p + 32)};
}

STR_SLICE_KERNEL_TARGET inline bool all_ascii(const Block &x) {
    return _mm256_movemask_epi8(_mm256_or_si256(x.low, x.high)) == 0;
}

STR_SLICE_KERNEL_TARGET inline bool plain_ascii(const Block &x) {
    // A CR compares to all ones, whose high bit the mask takes like a high byte's.
    // Built, not read as splat reads: the ASCII runs keep it in a register,
    // and reading it cost them 12 %.
    const __m256i cr = _mm256_set1_epi8(0x0D);
    const __m256i crs =
        _mm256_or_si256(_mm256_cmpeq_epi8(x.low, cr), _mm256_cmpeq_epi8(x.high, cr));
    return _mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(x.low, x.high), crs)) == 0;
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x) {
    // Signed, 80 to BF are the bytes below C0.
    const __m256i c0 = splat<static_cast<char>(0xC0)>();
    const auto low = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(c0, x.low)));
    const auto high = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(c0, x.high)));
    return static_cast<unsigned>(__builtin_popcount(low) + __builtin_popcount(high));
}

// 16 entries, aligned to 16 bytes, in every 128-bit lane.
STR_SLICE_KERNEL_TARGET inline __m256i table(const uint8_t *entries) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(entries)));
}

// The UTF-8 check's tables, built once before a walk's loop and held in
// registers through it, as the AVX-512 kernel's Splats: GCC hoisted them out
// of the loop of forward_blocks, or built them at every block (12 % slower),
// as the code around the loop changed.
struct Splats {
    __m256i previous_high;
    __m256i previous_low;
    __m256i high;
};
STR_SLICE_KERNEL_TARGET inline Splats splats() {
    return {table(lookup::kPreviousHigh), table(lookup::kPreviousLow), table(lookup::kHigh)};
}
STR_SLICE_KERNEL_TARGET inline void in_vector_register(__m256i &v) {
    __asm__("" : "+x"(v));
}
STR_SLICE_KERNEL_TARGET inline void hold_checks(Splats &s) {
    in_vector_register(s.previous_high);
    in_vector_register(s.previous_low);
    in_vector_register(s.high);
}
STR_SLICE_KERNEL_TARGET inline void hold_plain(Splats &) {}

// The error classes of 32 bytes x, zero where they are right, with the bytes
// one, two and three back in b1, b2 and b3.
STR_SLICE_KERNEL_TARGET inline __m256i errors(__m256i b1, __m256i b2, __m256i b3, __m256i x,
                                              const Splats &s) {
    const __m256i nibble = splat<0x0F>();
    const __m256i previous_high =
        _mm256_shuffle_epi8(s.previous_high, _mm256_and_si256(_mm256_srli_epi16(b1, 4), nibble));
    const __m256i previous_low = _mm256_shuffle_epi8(s.previous_low, _mm256_and_si256(b1, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(s.high, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
    const __m256i classes = _mm256_and_si256(_mm256_and_si256(previous_high, previous_low), high);
    const __m256i third = _mm256_subs_epu8(b2, splat<lookup::kThirdByteBias>());
    const __m256i fourth = _mm256_subs_epu8(b3, splat<lookup::kFourthByteBias>());
    const __m256i wanted =
        _mm256_and_si256(_mm256_or_si256(third, fourth), splat<static_cast<char>(0x80)>());
    return _mm256_xor_si256(classes, wanted);
}

STR_SLICE_KERNEL_TARGET inline __m256i errors(__m256i b1, __m256i b2, __m256i b3, __m256i x) {
    return errors(b1, b2, b3, x, splats());
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x,
                                               const Splats &s) {
    const __m256i wrong =
        _mm256_or_si256(errors(load32(p - 1), load32(p - 2), load32(p - 3), x.low, s),
                        errors(load32(p + 31), load32(p + 30), load32(p + 29), x.high, s));
    return _mm256_testz_si256(wrong, wrong) == 0;
}

STR_SLICE_KERNEL_TARGET inline bool plain_ascii(const Block &x, const Splats &) {
    return plain_ascii(x);
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x, const Splats &) {
    return continuations(x);
}

// All ones where x lies in [first, first + span].
STR_SLICE_KERNEL_TARGET inline __m256i in_range(__m256i x, __m256i first, __m256i span) {
    const __m256i d = _mm256_sub_epi8(x, first);
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, span), d);
}

// Entry `lead & 31` of 32, for a lead C0 to DF. kC: C0 to CF pick from the
// first half by `c_index` (bits 0 to 4, plus 0x70: past 0x7F, D0 to DF come to
// zero); kD: D0 to DF from the second by `d_index` (bits 0 to 4, less 0x10: C0
// to CF come below zero, to zero). A half not asked for gives zero.
template <bool kC, bool kD>
STR_SLICE_KERNEL_TARGET inline __m256i lookup32(const uint8_t *entries, __m256i c_index,
                                                __m256i d_index) {
    const __m256i c = kC ? _mm256_shuffle_epi8(table(entries), c_index) : _mm256_setzero_si256();
    const __m256i d =
        kD ? _mm256_shuffle_epi8(table(entries + 16), d_index) : _mm256_setzero_si256();
    return _mm256_or_si256(c, d);
}

// Nonzero where a byte of x makes, with the byte before it (in `before`), a
// two-byte character that is not plain, of the leads asked for (C0 to CF,
// D0 to DF): leads of the other half must all be plain.
template <bool kC, bool kD>
STR_SLICE_KERNEL_TARGET inline __m256i not_plain_two(__m256i before, __m256i x) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const __m256i two = _mm256_cmpeq_epi8(_mm256_and_si256(before, splat<-0x20>()),
                                          splat<-0x40>());  // C0 to DF
    const __m256i index = _mm256_and_si256(before, splat<0x1F>());
    const __m256i c = _mm256_add_epi8(index, splat<0x70>());
    const __m256i d = _mm256_sub_epi8(index, splat<0x10>());
    const __m256i skipped = _mm256_or_si256(
        in_range(x, lookup32<kC, kD>(t.two_first[0], c, d), lookup32<kC, kD>(t.two_span[0], c, d)),
        in_range(x, lookup32<kC, kD>(t.two_first[1], c, d), lookup32<kC, kD>(t.two_span[1], c, d)));
    return _mm256_and_si256(two, skipped);
}

// All ones where a byte is a three-byte lead, E0 to EF.
STR_SLICE_KERNEL_TARGET inline __m256i three_byte_lead(__m256i b) {
    return _mm256_cmpeq_epi8(_mm256_and_si256(b, splat<-0x10>()), splat<-0x20>());
}

// The high nibble of each byte.
STR_SLICE_KERNEL_TARGET inline __m256i high_nibble(__m256i b) {
    return _mm256_and_si256(_mm256_srli_epi16(b, 4), splat<0x0F>());
}

// Entry `index` of a 16-entry table.
STR_SLICE_KERNEL_TARGET inline __m256i lookup16(const uint8_t *entries, __m256i index) {
    return _mm256_shuffle_epi8(table(entries), index);
}

// The same for three-byte characters by their first two bytes (`before`
// holds the bytes one back); `rows` gets all ones where a second byte is one
// of its lead's exception rows, whose third bytes decide.
STR_SLICE_KERNEL_TARGET inline __m256i not_plain_second(__m256i before, __m256i x, __m256i &rows) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const __m256i low = _mm256_and_si256(before, splat<0x0F>());
    const __m256i lead = three_byte_lead(before);
    rows = _mm256_and_si256(lead,
                            _mm256_or_si256(_mm256_cmpeq_epi8(x, lookup16(t.three_row[0], low)),
                                            _mm256_cmpeq_epi8(x, lookup16(t.three_row[1], low))));
    const __m256i kept = _mm256_or_si256(
        rows, _mm256_or_si256(
                  in_range(x, lookup16(t.three_first[0], low), lookup16(t.three_span[0], low)),
                  in_range(x, lookup16(t.three_first[1], low), lookup16(t.three_span[1], low))));
    return _mm256_andnot_si256(kept, lead);
}

// Whether a character in an exception row is plain, by its bytes: in none
// of its row's rectangles (see not_plain_third).
inline bool plain_in_row(unsigned char lead, unsigned char second, unsigned char third) {
    const GraphemeExceptionRows &t = kGraphemeExceptionRows;
    return (t.third_high[third >> 4] & t.third_low[third & 0x0FU] & t.row_lead[lead & 0x0FU] &
            t.row_second_high[second >> 4] & t.row_second_low[second & 0x0FU]) == 0;
}

// Nonzero where the byte before a byte of x (in `before`) is a lead some of
// whose characters are not plain, a CR or a four-byte lead.
STR_SLICE_KERNEL_TARGET inline __m256i partial_leads(__m256i before) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const __m256i nibble = splat<0x0F>();
    return _mm256_and_si256(
        _mm256_shuffle_epi8(table(t.partial_high),
                            _mm256_and_si256(_mm256_srli_epi16(before, 4), nibble)),
        _mm256_shuffle_epi8(table(t.partial_low), _mm256_and_si256(before, nibble)));
}

// All ones where a two-byte lead (in `before`, of the halves asked for) is one
// whose left-out characters all are marks that join the one before.
template <bool kC, bool kD>
STR_SLICE_KERNEL_TARGET inline __m256i joining_two(__m256i before) {
    const __m256i index = _mm256_and_si256(before, splat<0x1F>());
    const __m256i c = _mm256_add_epi8(index, splat<0x70>());
    const __m256i d = _mm256_sub_epi8(index, splat<0x10>());
    return lookup32<kC, kD>(kGraphemePlainLeads.two_joins, c, d);
}

template <bool kC, bool kD>
STR_SLICE_KERNEL_TARGET inline __m256i joining_two(__m256i before_low, __m256i before_high,
                                                   __m256i &high) {
    high = joining_two<kC, kD>(before_high);
    return joining_two<kC, kD>(before_low);
}

// And by their third, in an exception row (`before2` holds the bytes two
// back): the third bytes a row leaves out are rectangles of nibbles, a bit
// each in kGraphemeExceptionRows, kept where the rectangle is the row's (by
// the lead's low nibble and the second byte's nibbles). `marks` gets all
// ones at those of the rectangles of marks, the answer nonzero at the
// others.
STR_SLICE_KERNEL_TARGET inline __m256i not_plain_third(__m256i before2, __m256i before, __m256i x,
                                                       __m256i &marks) {
    const GraphemeExceptionRows &t = kGraphemeExceptionRows;
    const __m256i nibble = splat<0x0F>();
    // Only after a three-byte lead: walking back, a block may begin with
    // the last bytes of a four-byte character, F0 A3 80 AA among them.
    const __m256i row = _mm256_and_si256(
        _mm256_and_si256(three_byte_lead(before2),
                         lookup16(t.row_lead, _mm256_and_si256(before2, nibble))),
        _mm256_and_si256(lookup16(t.row_second_high, high_nibble(before)),
                         lookup16(t.row_second_low, _mm256_and_si256(before, nibble))));
    const __m256i hit =
        _mm256_and_si256(row, _mm256_and_si256(lookup16(t.third_high, high_nibble(x)),
                                               lookup16(t.third_low, _mm256_and_si256(x, nibble))));
    const __m256i joining = _mm256_set1_epi8(static_cast<char>(t.marks));
    marks =
        _mm256_cmpeq_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(hit, joining), _mm256_setzero_si256()),
                          _mm256_setzero_si256());
    return _mm256_andnot_si256(joining, hit);
}

// All ones at ASCII controls, before which a mark begins a cluster (GB4).
// The plain blocks' marks read its constants as splat does; the Indic and
// emoji blocks, which keep theirs in registers, are faster building them.
template <bool kRead = true>
STR_SLICE_KERNEL_TARGET inline __m256i controls(__m256i b) {
    const __m256i last = kRead ? splat<0x1F>() : _mm256_set1_epi8(0x1F);
    const __m256i del = kRead ? splat<0x7F>() : _mm256_set1_epi8(0x7F);
    return _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(b, last), b),
                           _mm256_cmpeq_epi8(b, del));
}

STR_SLICE_KERNEL_TARGET inline uint64_t mask64(__m256i low, __m256i high) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// Whether x is plain, the marks kGraphemePlainLeads names as joining taken
// too: `joined` gets a bit for each that begins no cluster (each not right
// after a control), at its last byte, so that a mark the block leaves
// unfinished is the next block's to judge, as any character. Inlined into the
// block walks, which otherwise call it for every block, spilling the block
// and rebuilding its constants at each call.
__attribute__((always_inline)) STR_SLICE_KERNEL_TARGET inline bool plain_joined(
    const unsigned char *p, const Block &x, uint64_t &joined) {
    joined = 0;
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    // A row's second byte ending the block before leaves its third byte to
    // this one, which must then look, as a mark may end its row.
    const unsigned char lead = p[-2];
    const bool row_before = (lead & 0xF0U) == 0xE0U && (p[-1] == t.three_row[0][lead & 0x0FU] ||
                                                        p[-1] == t.three_row[1][lead & 0x0FU]);
    // Most blocks hold only leads whose characters all are plain.
    const __m256i before_low = load32(p - 1);
    const __m256i before_high = load32(p + 31);
    const __m256i partial = _mm256_or_si256(partial_leads(before_low), partial_leads(before_high));
    if (_mm256_testz_si256(partial, partial) != 0 && !row_before) {
        return true;
    }
    if (_mm256_testz_si256(partial, splat<8 | 16>()) == 0) {
        return false;  // a CR or a four-byte lead
    }
    // The ranges of the kinds of lead there are: two bytes C0 to CF (bit 1),
    // D0 to DF (bit 2), three (bit 4).
    __m256i bad = _mm256_setzero_si256();
    __m256i marks_two_low = _mm256_setzero_si256();
    __m256i marks_two_high = _mm256_setzero_si256();
    // Most blocks of prose hold no mark: they are done once found plain.
    bool marks = false;
    const bool c_leads = _mm256_testz_si256(partial, splat<1>()) == 0;
    const bool d_leads = _mm256_testz_si256(partial, splat<2>()) == 0;
    if (c_leads || d_leads) {
        __m256i out_low;
        __m256i out_high;
        if (c_leads && d_leads) {
            out_low = not_plain_two<true, true>(before_low, x.low);
            out_high = not_plain_two<true, true>(before_high, x.high);
        } else if (c_leads) {
            out_low = not_plain_two<true, false>(before_low, x.low);
            out_high = not_plain_two<true, false>(before_high, x.high);
        } else {
            out_low = not_plain_two<false, true>(before_low, x.low);
            out_high = not_plain_two<false, true>(before_high, x.high);
        }
        if (_mm256_testz_si256(_mm256_or_si256(out_low, out_high),
                               _mm256_or_si256(out_low, out_high)) == 0) {
            __m256i joins_high;
            const __m256i joins_low =
                c_leads && d_leads ? joining_two<true, true>(before_low, before_high, joins_high)
                : c_leads          ? joining_two<true, false>(before_low, before_high, joins_high)
                                   : joining_two<false, true>(before_low, before_high, joins_high);
            marks_two_low = _mm256_and_si256(out_low, joins_low);
            marks_two_high = _mm256_and_si256(out_high, joins_high);
            marks = true;
            out_low = _mm256_andnot_si256(joins_low, out_low);
            out_high = _mm256_andnot_si256(joins_high, out_high);
        }
        bad = _mm256_or_si256(out_low, out_high);
    }
    __m256i marks_three_low = _mm256_setzero_si256();
    __m256i marks_three_high = _mm256_setzero_si256();
    if (row_before || _mm256_testz_si256(partial, splat<4>()) == 0) {
        __m256i rows_low;
        __m256i rows_high;
        bad =
            _mm256_or_si256(bad, _mm256_or_si256(not_plain_second(before_low, x.low, rows_low),
                                                 not_plain_second(before_high, x.high, rows_high)));
        const uint64_t seconds = mask64(rows_low, rows_high);
        // A curly quote or two in a block of prose: one at a time, by their
        // bytes, costs less than the vector test, where it finds them plain
        // and their third bytes are in the block.
        bool checked = seconds != 0 && !row_before && (seconds >> 63) == 0 &&
                       __builtin_popcountll(seconds) <= 2;
        for (uint64_t each = checked ? seconds : 0; each != 0; each &= each - 1) {
            const auto at = static_cast<ptrdiff_t>(__builtin_ctzll(each));
            if (!plain_in_row(p[at - 1], p[at], p[at + 1])) {
                checked = false;
                break;
            }
        }
        if (!checked && (seconds != 0 || row_before)) {
            const __m256i before2_low = load32(p - 2);
            const __m256i before2_high = load32(p + 30);
            bad = _mm256_or_si256(
                bad, _mm256_or_si256(
                         not_plain_third(before2_low, before_low, x.low, marks_three_low),
                         not_plain_third(before2_high, before_high, x.high, marks_three_high)));
            const __m256i both = _mm256_or_si256(marks_three_low, marks_three_high);
            marks = marks || _mm256_testz_si256(both, both) == 0;
        }
    }
    if (_mm256_testz_si256(bad, bad) == 0) {
        return false;
    }
    if (marks) {
        // The byte before a mark's lead: two back from a two-byte mark's
        // last byte, three from a three-byte one's. Read again: kept from
        // the check of the block, the bytes would be held, spilled, across
        // every block of the walk.
        const unsigned char *again = p;
        __asm__("" : "+r"(again));
        const __m256i joined_low =
            _mm256_or_si256(_mm256_andnot_si256(controls(load32(again - 2)), marks_two_low),
                            _mm256_andnot_si256(controls(load32(again - 3)), marks_three_low));
        const __m256i joined_high =
            _mm256_or_si256(_mm256_andnot_si256(controls(load32(again + 30)), marks_two_high),
                            _mm256_andnot_si256(controls(load32(again + 29)), marks_three_high));
        joined = mask64(joined_low, joined_high);
    }
    return true;
}

__attribute__((always_inline)) STR_SLICE_KERNEL_TARGET inline bool plain_joined(
    const unsigned char *p, const Block &x, const Splats &, uint64_t &joined) {
    return plain_joined(p, x, joined);
}

#define STR_SLICE_KERNEL_SPLATS 1
#define STR_SLICE_KERNEL_PLAIN 1
#define STR_SLICE_KERNEL_WINDOW 1
#include "block_walk.inc"
#undef STR_SLICE_KERNEL_WINDOW
#undef STR_SLICE_KERNEL_PLAIN
#undef STR_SLICE_KERNEL_SPLATS

// The steps below a block: 32 and 16 bytes checked by the same tables, where
// the portable vectors' comparisons cost several times as much. A 16-byte
// step goes in the low half of a vector, whose high half no answer reads
// (the tables look up each half apart).

template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline __m256i load_step(const unsigned char *p) {
    static_assert(kWidth == 32 || kWidth == 16, "a step is a vector or its half");
    return kWidth == 32
               ? load32(p)
               : _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// A bit for each byte of a step.
constexpr unsigned step_lanes(size_t width) {
    return width == 32 ? ~0U : 0xFFFFU;
}

// A bit for each of the step's bytes whose high bit is set.
template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline unsigned high_bits(__m256i x) {
    return static_cast<unsigned>(_mm256_movemask_epi8(x)) & step_lanes(kWidth);
}

// A bit for each of the step's bytes that begins no character (80 to BF).
template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline unsigned continuation_bits(__m256i x) {
    return high_bits<kWidth>(_mm256_cmpgt_epi8(splat<static_cast<char>(0xC0)>(), x));
}

// Whether a byte of the step at p breaks a character, read with the three
// bytes before p as the predecessors of its first ones.
template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline bool step_ill_formed(const unsigned char *p, __m256i x) {
    const __m256i wrong =
        errors(load_step<kWidth>(p - 1), load_step<kWidth>(p - 2), load_step<kWidth>(p - 3), x);
    if (kWidth == 32) {
        return _mm256_testz_si256(wrong, wrong) == 0;
    }
    const __m128i low = _mm256_castsi256_si128(wrong);
    return _mm_testz_si128(low, low) == 0;
}

// Steps of kWidth bytes forward while that many characters are wanted;
// `settled` as in forward_blocks.
template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline bool steps_forward(const unsigned char *&p,
                                                  const unsigned char *limit, uint64_t &n,
                                                  bool &settled) {
    while (n >= kWidth && static_cast<size_t>(limit - p) >= kWidth) {
        const __m256i x = load_step<kWidth>(p);
        if (high_bits<kWidth>(x) == 0) {
            if (!settled && ends_inside(p)) {
                return false;
            }
            settled = true;
            p += kWidth;
            n -= kWidth;
            continue;
        }
        if (step_ill_formed<kWidth>(p, x)) {
            return false;
        }
        settled = false;
        n -= kWidth - static_cast<unsigned>(__builtin_popcount(continuation_bits<kWidth>(x)));
        p += kWidth;
    }
    return true;
}

// p starts on a character's first byte: see forward_steps.
__attribute__((noinline)) STR_SLICE_KERNEL_TARGET bool mixed_steps(const unsigned char *&p,
                                                                   const unsigned char *limit,
                                                                   uint64_t &n) {
    bool settled = true;
    if (!steps_forward<32>(p, limit, n, settled) || !steps_forward<16>(p, limit, n, settled)) {
        return false;
    }
    if (!settled) {
        give_back_unfinished(p, n);
    }
    return true;
}

STR_SLICE_KERNEL_TARGET bool forward_steps(const unsigned char *&p, const unsigned char *limit,
                                           uint64_t &n) {
    // ASCII first, with none of the tables set up, which would cost it more
    // than the steps themselves.
    const unsigned char *at = p;
    uint64_t left = n;
    while (left >= 32 && static_cast<size_t>(limit - at) >= 32 &&
           high_bits<32>(load_step<32>(at)) == 0) {
        at += 32;
        left -= 32;
    }
    if (left >= 16 && static_cast<size_t>(limit - at) >= 16 &&
        high_bits<16>(load_step<16>(at)) == 0) {
        at += 16;
        left -= 16;
    }
    p = at;
    n = left;
    if (left < 16 || static_cast<size_t>(limit - at) < 16) {
        return true;
    }
    return mixed_steps(p, limit, n);
}

// Back, a step of kWidth bytes reads the three before it too, so it is taken
// while that many characters and three more are wanted. It ends at its first
// character's first byte: bytes before that belong to one that begins before
// the step.
template <size_t kWidth>
STR_SLICE_KERNEL_TARGET inline bool steps_back(const unsigned char *first, const unsigned char *&p,
                                               uint64_t &n) {
    while (n >= kWidth + 3 && static_cast<size_t>(p - first) >= kWidth + 3) {
        const unsigned char *const at = p - kWidth;
        const __m256i x = load_step<kWidth>(at);
        if (high_bits<kWidth>(x) == 0) {
            // Its first byte's predecessors: they must end a character.
            if (ends_inside(at)) {
                return false;
            }
            p = at;
            n -= kWidth;
            continue;
        }
        if (step_ill_formed<kWidth>(at, x)) {
            return false;
        }
        const unsigned leads = ~continuation_bits<kWidth>(x) & step_lanes(kWidth);
        p = at + __builtin_ctz(leads);
        n -= static_cast<unsigned>(__builtin_popcount(leads));
    }
    return true;
}

STR_SLICE_KERNEL_TARGET bool backward_steps(const unsigned char *first, const unsigned char *&p,
                                            uint64_t &n) {
    // The last character must end right before p: a step checks each byte
    // against those before it only.
    if (ends_inside(p)) {
        return false;
    }
    return steps_back<32>(first, p, n) && steps_back<16>(first, p, n);
}

// The blocks as a function of their own (inlined below, their loop took 5 %
// more time on non-ASCII text), on copies of p and n, which no load can
// alias, so that their loops keep them in registers.
__attribute__((noinline)) STR_SLICE_KERNEL_TARGET bool blocks_back(const unsigned char *first,
                                                                   const unsigned char *&p,
                                                                   uint64_t &n) {
    const unsigned char *at = p;
    uint64_t left = n;
    const bool well_formed = backward_blocks(first, at, left);
    p = at;
    n = left;
    return well_formed;
}

STR_SLICE_KERNEL_TARGET bool backward_blocks_then_steps(const unsigned char *first,
                                                        const unsigned char *&p, uint64_t &n) {
    // Too few wanted for either: back before anything is set up.
    if (n < 16 + 3 || static_cast<size_t>(p - first) < 16 + 3) {
        return true;
    }
    if (!blocks_back(first, p, n)) {
        return false;
    }
    if (n < 16 + 3 || static_cast<size_t>(p - first) < 16 + 3) {
        return true;
    }
    return backward_steps(first, p, n);
}

STR_SLICE_KERNEL_TARGET inline uint64_t bytes_equal(const Block &x, uint8_t byte) {
    const __m256i b = _mm256_set1_epi8(static_cast<char>(byte));
    return mask64(_mm256_cmpeq_epi8(x.low, b), _mm256_cmpeq_epi8(x.high, b));
}

STR_SLICE_KERNEL_TARGET inline uint64_t bytes_from(const Block &x, uint8_t byte) {
    const __m256i b = _mm256_set1_epi8(static_cast<char>(byte));
    return mask64(_mm256_cmpeq_epi8(_mm256_max_epu8(x.low, b), x.low),
                  _mm256_cmpeq_epi8(_mm256_max_epu8(x.high, b), x.high));
}

struct EmojiBytes;
STR_SLICE_KERNEL_TARGET inline EmojiBytes emoji_bytes(const Block &x);

#include "emoji_blocks.inc"

// All ones where a byte, as the third of an emoji, names a row that
// kGraphemeEmojiRows gives as all pictographs (`all`), or as mixed: its
// entry by the low nibble, the bit by bits 4 and 5.
STR_SLICE_KERNEL_TARGET inline void emoji_row_bits(__m256i b, __m256i &all, __m256i &mixed) {
    const __m256i quarters = _mm256_setr_epi8(1, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2,
                                              4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i entry =
        lookup16(kGraphemeEmojiRows.classes, _mm256_and_si256(b, _mm256_set1_epi8(0x0F)));
    const __m256i bit = _mm256_shuffle_epi8(
        quarters, _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(0x03)));
    const __m256i high = _mm256_slli_epi16(bit, 4);
    all = _mm256_cmpeq_epi8(_mm256_and_si256(entry, bit), bit);
    mixed = _mm256_cmpeq_epi8(_mm256_and_si256(entry, high), high);
}

STR_SLICE_KERNEL_TARGET inline EmojiBytes emoji_bytes(const Block &x) {
    EmojiBytes m{};
    m.ascii = ~mask64(x.low, x.high);
    // Signed, the bytes below C0 are 80 to BF.
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    m.leads = ~mask64(_mm256_cmpgt_epi8(c0, x.low), _mm256_cmpgt_epi8(c0, x.high));
    m.f0 = bytes_equal(x, 0xF0);
    m.e2 = bytes_equal(x, 0xE2);
    m.ef = bytes_equal(x, 0xEF);
    m.cr = bytes_equal(x, '\r');
    m.controls = mask64(controls<false>(x.low), controls<false>(x.high));
    m.x9f = bytes_equal(x, 0x9F);
    m.x80 = bytes_equal(x, 0x80);
    m.x8d = bytes_equal(x, 0x8D);
    m.xb8 = bytes_equal(x, 0xB8);
    m.x8f = bytes_equal(x, 0x8F);
    m.flag_third = bytes_equal(x, kFlagThird);
    m.flag_fourth = bytes_from(x, kFlagFourth);
    m.skin_fourth = bytes_from(x, kSkinFourth);
    __m256i all_low;
    __m256i all_high;
    __m256i mixed_low;
    __m256i mixed_high;
    emoji_row_bits(x.low, all_low, mixed_low);
    emoji_row_bits(x.high, all_high, mixed_high);
    m.row_all = mask64(all_low, all_high);
    m.row_mixed = mask64(mixed_low, mixed_high);
    return m;
}

// The row of kGraphemeIndicBits a walk over Indic blocks goes by, chosen by
// the first code point of the first block that has one and kept in
// registers: its second byte with the low bit cleared, and its bitmaps.
struct IndicRow {
    __m256i second;
    __m256i bits[kGraphemeIndicBitCount];
    bool chosen;
};

// Byte k + 1 of x at k, and 0 at 63.
STR_SLICE_KERNEL_TARGET inline Block next_bytes(const Block &x) {
    return {_mm256_alignr_epi8(_mm256_permute2x128_si256(x.low, x.high, 0x21), x.low, 1),
            _mm256_alignr_epi8(_mm256_permute2x128_si256(x.high, x.high, 0x81), x.high, 1)};
}

struct IndicBytes;
struct IndicMasks;
STR_SLICE_KERNEL_TARGET inline IndicBytes indic_bytes(const Block &x);
STR_SLICE_KERNEL_TARGET inline bool indic_masks(IndicRow &row, uint64_t e0, unsigned first_second,
                                                const Block &second, const Block &third,
                                                IndicMasks &m);

#include "indic_blocks.inc"

STR_SLICE_KERNEL_TARGET inline IndicBytes indic_bytes(const Block &x) {
    IndicBytes b{};
    b.ascii = ~mask64(x.low, x.high);
    // Signed, the bytes below C0 are 80 to BF.
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    b.leads = ~mask64(_mm256_cmpgt_epi8(c0, x.low), _mm256_cmpgt_epi8(c0, x.high));
    b.e0 = bytes_equal(x, 0xE0);
    b.cr = bytes_equal(x, '\r');
    b.controls = mask64(controls<false>(x.low), controls<false>(x.high));
    return b;
}

alignas(16) constexpr uint8_t kBitOf[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};

// Where class c's bitmap has the code points at `index` and `bit`.
STR_SLICE_KERNEL_TARGET inline uint64_t indic_class(const IndicRow &row, unsigned c,
                                                    const Block &index, const Block &bit) {
    const __m256i low = _mm256_and_si256(_mm256_shuffle_epi8(row.bits[c], index.low), bit.low);
    const __m256i high = _mm256_and_si256(_mm256_shuffle_epi8(row.bits[c], index.high), bit.high);
    return mask64(_mm256_cmpeq_epi8(low, bit.low), _mm256_cmpeq_epi8(high, bit.high));
}

STR_SLICE_KERNEL_TARGET inline bool indic_masks(IndicRow &row, uint64_t e0, unsigned first_second,
                                                const Block &second, const Block &third,
                                                IndicMasks &m) {
    if (!row.chosen) {
        const uint8_t(*bits)[16] = indic_row_bits(first_second);
        if (bits == nullptr) {
            return false;
        }
        row.second = _mm256_set1_epi8(static_cast<char>(first_second & 0xFEU));
        for (unsigned c = 0; c < kGraphemeIndicBitCount; c++) {
            row.bits[c] = table(bits[c]);
        }
        row.chosen = true;
    }
    const __m256i even = _mm256_set1_epi8(static_cast<char>(0xFE));
    const uint64_t in_row =
        mask64(_mm256_cmpeq_epi8(_mm256_and_si256(second.low, even), row.second),
               _mm256_cmpeq_epi8(_mm256_and_si256(second.high, even), row.second));
    if ((e0 & ~in_row) != 0) {
        return false;  // not all in the row
    }
    // The row's 128 code points by the second byte's low bit and the third
    // byte's six: byte (second & 1) << 3 | (third >> 3 & 7) of a bitmap, bit
    // third & 7.
    const __m256i eight = _mm256_set1_epi8(8);
    const __m256i seven = _mm256_set1_epi8(7);
    const Block index = {
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(second.low, 3), eight),
                        _mm256_and_si256(_mm256_srli_epi16(third.low, 3), seven)),
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(second.high, 3), eight),
                        _mm256_and_si256(_mm256_srli_epi16(third.high, 3), seven))};
    const Block bit = {_mm256_shuffle_epi8(table(kBitOf), _mm256_and_si256(third.low, seven)),
                       _mm256_shuffle_epi8(table(kBitOf), _mm256_and_si256(third.high, seven))};
    return indic_classes(e0 & indic_class(row, 0, index, bit), e0 & indic_class(row, 1, index, bit),
                         e0 & indic_class(row, 2, index, bit), m);
}

#undef STR_SLICE_KERNEL_TARGET

}  // namespace avx2
}  // namespace

const Utf8Kernel kAvx2Kernel = {"avx2",
                                avx2::forward_blocks,
                                avx2::backward_blocks_then_steps,
                                avx2::plain_ascii_blocks,
                                avx2::plain_forward_blocks,
                                avx2::plain_backward_blocks,
                                avx2::indic_forward_blocks,
                                avx2::indic_backward_blocks,
                                nullptr,
                                avx2::emoji_backward_blocks,
                                avx2::plain_forward_then_windows,
                                avx2::plain_forward_window,
                                avx2::forward_steps};

}  // namespace str_slice_internal
#endif
