// AVX-512 (F, BW and VBMI, with BMI1 and BMI2): 64-byte blocks as one vector, checked
// by the lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <immintrin.h>

#include "../grapheme_properties.h"
#include "../utf8_walk.h"
#include "bit_runs.h"
#include "emoji_rows.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace avx512 {

#define STR_SLICE_KERNEL_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi,bmi2,popcnt")))

using Block = __m512i;

STR_SLICE_KERNEL_TARGET inline __m512i load_block(const unsigned char *p) {
    return _mm512_loadu_si512(p);
}

STR_SLICE_KERNEL_TARGET inline bool all_ascii(const Block &x) {
    return _mm512_movepi8_mask(x) == 0;
}

// 16 entries, aligned to 16 bytes, in every 128-bit lane.
STR_SLICE_KERNEL_TARGET inline __m512i table(const uint8_t *entries) {
    // The zero-masking form: GCC 12 warns of the plain one's undefined source.
    return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF),
                                        _mm_load_si128(reinterpret_cast<const __m128i *>(entries)));
}

alignas(16) constexpr uint8_t kBitOf[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};

alignas(64) constexpr uint8_t kNextByte[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 0};

// The vectors the block steps compare with and look up in, built once by
// splats() before a walk's loop and held in registers through it
// (hold_checks, hold_plain). Built by each step, GCC builds them anew at
// each use inside the loop, an instruction or two each: a fifth of the
// plain blocks' time on Zen 5.
struct Splats {
    // The UTF-8 check's.
    __m512i nibble;
    __m512i previous_high;
    __m512i previous_low;
    __m512i high;
    __m512i third_bias;
    __m512i fourth_bias;
    __m512i top_bit;
    __m512i lead_least;  // C0, the least lead of two bytes or more
    // The plain steps'.
    __m512i cr;
    __m512i partial_high;
    __m512i partial_low;
    __m512i eight;
    __m512i minus_one;
    __m512i two;
    __m512i four;
    __m512i place_lead;  // F8: the lead's bits of a character's place
    __m512i seven;
    __m512i bit_of;
    __m512i space;  // 20 and 7F: the ASCII controls' bounds
    __m512i del;
};

STR_SLICE_KERNEL_TARGET inline Splats splats() {
    Splats s;
    s.nibble = _mm512_set1_epi8(0x0F);
    s.previous_high = table(lookup::kPreviousHigh);
    s.previous_low = table(lookup::kPreviousLow);
    s.high = table(lookup::kHigh);
    s.third_bias = _mm512_set1_epi8(lookup::kThirdByteBias);
    s.fourth_bias = _mm512_set1_epi8(lookup::kFourthByteBias);
    s.top_bit = _mm512_set1_epi8(static_cast<char>(0x80));
    s.lead_least = _mm512_set1_epi8(static_cast<char>(0xC0));
    s.cr = _mm512_set1_epi8(0x0D);
    s.partial_high = table(kGraphemePlainLeads.partial_high);
    s.partial_low = table(kGraphemePlainLeads.partial_low);
    s.eight = _mm512_set1_epi8(8);
    s.minus_one = _mm512_set1_epi8(-1);
    s.two = _mm512_set1_epi8(2);
    s.four = _mm512_set1_epi8(4);
    s.place_lead = _mm512_set1_epi8(static_cast<char>(0xF8));
    s.seven = _mm512_set1_epi8(7);
    s.bit_of = table(kBitOf);
    s.space = _mm512_set1_epi8(0x20);
    s.del = _mm512_set1_epi8(0x7F);
    return s;
}

// An empty asm that takes a vector and gives it back changed, for all GCC
// knows: it can no longer build the value anew where it is used, and keeps
// it.
// The vectors' own type throughout: deduced, the type loses __m512i's
// alignment on some targets (Clang for Darwin), and a reference to __m512i
// taken from it warns.
template <class Vector>
STR_SLICE_KERNEL_TARGET inline void in_vector_register(Vector &v) {
    __asm__("" : "+v"(v));
}
template <class... Vectors>
STR_SLICE_KERNEL_TARGET inline void in_vector_registers(Vectors &...v) {
    (in_vector_register(v), ...);
}

STR_SLICE_KERNEL_TARGET inline void hold_checks(Splats &s) {
    in_vector_registers(s.nibble, s.previous_high, s.previous_low, s.high, s.third_bias,
                        s.fourth_bias, s.top_bit, s.lead_least);
}

STR_SLICE_KERNEL_TARGET inline void hold_plain(Splats &s) {
    in_vector_registers(s.cr, s.partial_high, s.partial_low, s.eight, s.minus_one, s.two, s.four,
                        s.place_lead, s.seven, s.bit_of, s.space, s.del);
}

STR_SLICE_KERNEL_TARGET inline bool plain_ascii(const Block &x, const Splats &s) {
    return (_mm512_movepi8_mask(x) | _mm512_cmpeq_epi8_mask(x, s.cr)) == 0;
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x, const Splats &s) {
    // Signed, 80 to BF are the bytes below C0.
    const __mmask64 below = _mm512_cmplt_epi8_mask(x, s.lead_least);
    return static_cast<unsigned>(__builtin_popcountll(below));
}

// Whether every byte of v is 0: by a compare, which Zen 5 runs about three
// times as often a cycle as a bit test (vptestmb).
STR_SLICE_KERNEL_TARGET inline bool all_zero(__m512i v) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512()) == ~__mmask64{0};
}

// Where the bytes of x break a character (not 0), the bytes before each of
// its own one, two and three back in before1 to before3.
STR_SLICE_KERNEL_TARGET inline __m512i errors_after(const Block &x, __m512i before1,
                                                    __m512i before2, __m512i before3,
                                                    const Splats &s) {
    const __m512i previous_high = _mm512_shuffle_epi8(
        s.previous_high, _mm512_and_si512(_mm512_srli_epi16(before1, 4), s.nibble));
    const __m512i previous_low =
        _mm512_shuffle_epi8(s.previous_low, _mm512_and_si512(before1, s.nibble));
    const __m512i high =
        _mm512_shuffle_epi8(s.high, _mm512_and_si512(_mm512_srli_epi16(x, 4), s.nibble));
    const __m512i classes = _mm512_and_si512(_mm512_and_si512(previous_high, previous_low), high);
    const __m512i third = _mm512_subs_epu8(before2, s.third_bias);
    const __m512i fourth = _mm512_subs_epu8(before3, s.fourth_bias);
    const __m512i wanted = _mm512_and_si512(_mm512_or_si512(third, fourth), s.top_bit);
    return _mm512_xor_si512(classes, wanted);
}

// Whether a byte of x breaks a character.
STR_SLICE_KERNEL_TARGET inline bool ill_formed_after(const Block &x, __m512i before1,
                                                     __m512i before2, __m512i before3,
                                                     const Splats &s) {
    return !all_zero(errors_after(x, before1, before2, before3, s));
}

// The same where only the bytes `inside` are the text's: an error found past
// them is a character they cut, not an error.
STR_SLICE_KERNEL_TARGET inline bool ill_formed_within(__mmask64 inside, const Block &x,
                                                      __m512i before1, __m512i before2,
                                                      __m512i before3, const Splats &s) {
    const __m512i wrong = errors_after(x, before1, before2, before3, s);
    return _mm512_mask_test_epi8_mask(inside, wrong, wrong) != 0;
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x,
                                               const Splats &s) {
    return ill_formed_after(x, load_block(p - 1), load_block(p - 2), load_block(p - 3), s);
}

// The bit of each two-byte character in a table of kGraphemeTwoByteBits, where
// `index` holds its byte (bit 7: which half) and `bit` its bit, for the bytes
// of `two`: two 128-byte lookups.
STR_SLICE_KERNEL_TARGET inline __mmask64 two_byte_bits(const uint8_t *bits, __m512i index,
                                                       __m512i bit, __mmask64 two) {
    const __m512i low =
        _mm512_permutex2var_epi8(_mm512_load_si512(bits), index, _mm512_load_si512(bits + 64));
    const __m512i high = _mm512_permutex2var_epi8(_mm512_load_si512(bits + 128), index,
                                                  _mm512_load_si512(bits + 192));
    return _mm512_mask_test_epi8_mask(
        two, _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high), bit);
}

// Where a character's bit lies in a table of 128-byte halves, by its lead
// (in `before`) and the byte after it (in x): the byte (lead & 0x1F) << 3 |
// (next >> 3 & 7), whose bit 7 picks the half, and the bit, next & 7.
struct BitPlace {
    __m512i index;
    __m512i bit;
};

STR_SLICE_KERNEL_TARGET inline BitPlace bit_place(__m512i before, __m512i x, const Splats &s) {
    return {_mm512_ternarylogic_epi32(_mm512_slli_epi16(before, 3), _mm512_srli_epi16(x, 3),
                                      s.place_lead, 0xE4),
            _mm512_shuffle_epi8(s.bit_of, _mm512_and_si512(x, s.seven))};
}

STR_SLICE_KERNEL_TARGET inline __mmask64 three_byte_lead(__m512i b) {
    return _mm512_cmpeq_epi8_mask(_mm512_and_si512(b, _mm512_set1_epi8(-0x10)),
                                  _mm512_set1_epi8(-0x20));
}

STR_SLICE_KERNEL_TARGET inline __m512i lookup16(const uint8_t *entries, __m512i index) {
    return _mm512_shuffle_epi8(table(entries), index);
}

// Byte k + 1 of x at k, 0 at 63: the bytes after each from the block
// itself, so that nothing after it is read. The zero-masking form: GCC 12
// warns of the plain one's undefined source.
STR_SLICE_KERNEL_TARGET inline __m512i next_bytes(const Block &x) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_load_si512(kNextByte), x);
}

// ASCII controls, before which a mark begins a cluster (GB4): below `space`
// (0x20), or `del` (0x7F).
STR_SLICE_KERNEL_TARGET inline __mmask64 controls(__m512i b, __m512i space, __m512i del) {
    return _mm512_cmplt_epu8_mask(b, space) | _mm512_cmpeq_epi8_mask(b, del);
}

// See avx2.cpp's plain_joined: the same on the whole block, with masks,
// two-byte characters each by its bit and three-byte ones by their row's, not
// by their lead's ranges, and those of the exception rows by their own bit.
// `at` holds the block's first byte with the three before it (at[-3] to
// at[0]), read only where they decide.
STR_SLICE_KERNEL_TARGET inline bool plain_joined_after(const unsigned char *at, const Block &x,
                                                       __m512i before, __m512i before2,
                                                       const Splats &s, uint64_t &joined) {
    joined = 0;
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const GraphemeExceptionBits &e = kGraphemeExceptionBits;
    const __m512i low = _mm512_and_si512(before, s.nibble);
    const __m512i partial = _mm512_and_si512(
        _mm512_shuffle_epi8(s.partial_high,
                            _mm512_and_si512(_mm512_srli_epi16(before, 4), s.nibble)),
        _mm512_shuffle_epi8(s.partial_low, low));
    // A row's second byte ending the block before leaves its third byte to
    // this one, which judges it here.
    uint64_t first_joined = 0;
    const unsigned char lead = at[-2];
    if ((lead & 0xF0U) == 0xE0U) {
        const unsigned k = lead & 0x0FU;
        const bool second_row = at[-1] == t.three_row[1][k];
        if (second_row || at[-1] == t.three_row[0][k]) {
            const unsigned bit = e.row_bit[second_row ? 1 : 0][k];
            const unsigned place = at[0] & 0x3FU;
            if ((e.left_out[place] & bit) != 0) {
                if ((e.joins[place] & bit) == 0) {
                    return false;
                }
                first_joined = at[-3] >= 0x20U && at[-3] != 0x7FU ? 1 : 0;
            }
        }
    }
    // A byte of partial holds one of its bits at most (partial_high has one
    // a nibble), so that compares pick them, as in all_zero.
    if (all_zero(partial)) {
        joined = first_joined;
        return true;
    }
    if (_mm512_cmpge_epu8_mask(partial, s.eight) != 0) {
        return false;  // a CR or a four-byte lead
    }
    __mmask64 marks_two = 0;
    __mmask64 marks_three = 0;
    // After a two-byte lead some of whose characters have a property (the
    // others' bits are all 0). Laid out apart, so that the three-byte steps
    // below run straight on: in line, CJK, French and Thai took 6 to 10 %
    // longer, though none of them comes here.
    const __mmask64 two =
        _mm512_cmplt_epu8_mask(_mm512_add_epi8(partial, s.minus_one), s.two);  // 1 or 2
    if (__builtin_expect(two != 0, 0)) {
        // A character's bit, by its lead and second byte.
        const BitPlace at = bit_place(before, x, s);
        const GraphemeTwoByteBits &bits = kGraphemeTwoByteBits;
        const __mmask64 out = two_byte_bits(bits.left_out, at.index, at.bit, two);
        if (out != 0) {
            marks_two = two_byte_bits(bits.joins, at.index, at.bit, out);
        }
        if ((out & ~marks_two) != 0) {
            return false;
        }
    }
    if (_mm512_cmpeq_epi8_mask(partial, s.four) != 0) {
        // A row's bit, by its lead and second byte, at the second: a lead
        // E0 to EF makes an index under 128, one lookup.
        const __mmask64 leads = three_byte_lead(before);
        const BitPlace at = bit_place(before, x, s);
        const uint8_t *own = kGraphemeThreeByteRows.own;
        const __m512i own_bytes =
            _mm512_permutex2var_epi8(_mm512_load_si512(own), at.index, _mm512_load_si512(own + 64));
        const __mmask64 rest = leads & ~_mm512_mask_test_epi8_mask(leads, own_bytes, at.bit);
        if (rest != 0) {
            // The others must be exception rows, whose third byte decides:
            // here, from the block's own bytes, but for a row that ends it,
            // which the next block judges.
            const __mmask64 second_row = _mm512_cmpeq_epi8_mask(x, lookup16(t.three_row[1], low));
            const __mmask64 rows =
                rest & (_mm512_cmpeq_epi8_mask(x, lookup16(t.three_row[0], low)) | second_row);
            if ((rest & ~rows) != 0) {
                return false;
            }
            const __mmask64 judged = rows & ~(__mmask64{1} << 63);
            if (judged != 0) {
                // The character's bit: its row's, in the byte its third
                // byte (the byte after) picks, whose low six bits are all
                // that the lookup reads.
                const __m512i third = next_bytes(x);
                const __m512i row = _mm512_mask_shuffle_epi8(lookup16(e.row_bit[0], low),
                                                             second_row, table(e.row_bit[1]), low);
                const __mmask64 out = _mm512_mask_test_epi8_mask(
                    judged,
                    _mm512_maskz_permutexvar_epi8(~__mmask64{0}, third,
                                                  _mm512_load_si512(e.left_out)),
                    row);
                if (out != 0) {
                    marks_three = _mm512_mask_test_epi8_mask(
                        out,
                        _mm512_maskz_permutexvar_epi8(~__mmask64{0}, third,
                                                      _mm512_load_si512(e.joins)),
                        row);
                }
                if ((out & ~marks_three) != 0) {
                    return false;
                }
            }
        }
    }
    joined = first_joined;
    if ((marks_two | marks_three) == 0) {
        return true;
    }
    // The byte before a mark's lead: two back from a two-byte mark's last
    // byte, and from a three-byte one's second, whose last byte follows.
    const __mmask64 begun = ~controls(before2, s.space, s.del);
    joined |= (marks_two & begun) | (marks_three & begun) << 1;
    return true;
}

STR_SLICE_KERNEL_TARGET inline bool plain_joined(const unsigned char *p, const Block &x,
                                                 const Splats &s, uint64_t &joined) {
    return plain_joined_after(p, x, load_block(p - 1), load_block(p - 2), s, joined);
}

// Each 16-byte lane of x after the 16 bytes before it: before's last lane,
// then x's first three, so that a byte shift in each lane takes the bytes
// before x's from x and before. The zero-masking form: GCC 12 warns of the
// plain one's undefined source.
STR_SLICE_KERNEL_TARGET inline __m512i lanes_before(const Block &x, __m512i before) {
    return _mm512_maskz_alignr_epi64(static_cast<__mmask8>(0xFF), x, before, 6);
}

// The bytes one, two and three back from each of a block's, from the block
// itself and the bytes before it, the last three of `before`, so that
// nothing outside them is loaded.
struct BytesBack {
    __m512i one;
    __m512i two;
    __m512i three;
};
STR_SLICE_KERNEL_TARGET inline BytesBack bytes_back(const Block &x, __m512i before) {
    const __m512i lanes = lanes_before(x, before);
    return {_mm512_alignr_epi8(x, lanes, 15), _mm512_alignr_epi8(x, lanes, 14),
            _mm512_alignr_epi8(x, lanes, 13)};
}

// A block whose last three bytes are b3, b2 and b1 (the last), NULs before.
STR_SLICE_KERNEL_TARGET inline __m512i ending_with(unsigned char b1, unsigned char b2,
                                                   unsigned char b3) {
    return _mm512_maskz_set1_epi32(
        static_cast<__mmask16>(0x8000),
        static_cast<int>(uint32_t{b1} << 24 | uint32_t{b2} << 16 | uint32_t{b3} << 8));
}

// What a walk forward keeps for the next block: the block before it, whose
// last byte is the next one's first one's predecessor, so that the bytes one
// back from each of a block's are shifted in from it, not loaded from p - 1.
// With those at p - 2 and p - 3, that made three or four loads across two
// cache lines a block, which halved the speed of a walk over a text larger
// than the caches (64 MiB). The shifts cost the walks in the caches what the
// loads did not (13 to 17 % for this one, 20 to 25 % for all three), so the
// other two stay loads, which the memory keeps up with.
struct Carried {
    __m512i before;
};
STR_SLICE_KERNEL_TARGET inline Carried carried_at(const unsigned char *p) {
    return {ending_with(p[-1], p[-2], p[-3])};
}
STR_SLICE_KERNEL_TARGET inline Carried carried_from(const Block &x) {
    return {x};
}
STR_SLICE_KERNEL_TARGET inline __m512i one_back(const Block &x, const Carried &c) {
    return _mm512_alignr_epi8(x, lanes_before(x, c.before), 15);
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x,
                                               const Carried &c, const Splats &s) {
    return ill_formed_after(x, one_back(x, c), load_block(p - 2), load_block(p - 3), s);
}

STR_SLICE_KERNEL_TARGET inline bool plain_joined(const unsigned char *p, const Block &x,
                                                 const Carried &c, const Splats &s,
                                                 uint64_t &joined) {
    return plain_joined_after(p, x, one_back(x, c), load_block(p - 2), s, joined);
}

#define STR_SLICE_KERNEL_SPLATS 1
#define STR_SLICE_KERNEL_CARRIES 1
#define STR_SLICE_KERNEL_ASKS_AHEAD 1
#define STR_SLICE_KERNEL_PLAIN 1
#define STR_SLICE_KERNEL_WINDOW 1
#define STR_SLICE_KERNEL_OWN_WINDOW 1
#include "block_walk.inc"
#undef STR_SLICE_KERNEL_OWN_WINDOW
#undef STR_SLICE_KERNEL_WINDOW
#undef STR_SLICE_KERNEL_PLAIN
#undef STR_SLICE_KERNEL_SPLATS
#undef STR_SLICE_KERNEL_CARRIES
#undef STR_SLICE_KERNEL_ASKS_AHEAD

// The plain blocks' test over a window, as block_walk.inc's generic one (see
// there), read from the text itself: the w bytes at p by a masked load,
// which reads no other, ASCII after them, and the bytes before each taken
// from the block and from the `before` bytes before p (NULs for the others).
// A copy into a block of its own made each of the block's loads wait for the
// copy's stores.
STR_SLICE_KERNEL_TARGET bool plain_forward_window(const unsigned char *&p, size_t w, uint64_t &n,
                                                  unsigned before) {
    if (w < kPlainWindowMin || w > kKernelBlock || w > n) {
        return true;
    }
    // A character the window ends inside, as the blocks give one back.
    const unsigned char *end = p + w;
    uint64_t given_back = 0;
    give_back_unfinished(end, given_back);
    w = static_cast<size_t>(end - p);
    if (w < kPlainWindowMin) {
        return true;
    }
    const Block x = _mm512_mask_loadu_epi8(_mm512_set1_epi8('a'), _bzhi_u64(~uint64_t{0}, w), p);
    const Splats s = splats();
    // Characters of more than two bytes each (CJK, emoji) are fewer than
    // pay for the window, against the walk's own steps.
    const auto characters = static_cast<unsigned>(w - continuations(x, s));
    if (2 * size_t{characters} < w) {
        return true;
    }
    // The window's first byte with the `before` bytes before it, NULs for
    // the others.
    const unsigned char edge[4] = {before >= 3 ? p[-3] : static_cast<unsigned char>(0),
                                   before >= 2 ? p[-2] : static_cast<unsigned char>(0),
                                   before >= 1 ? p[-1] : static_cast<unsigned char>(0), p[0]};
    const unsigned char *at = edge + 3;
    const BytesBack back = bytes_back(x, ending_with(at[-1], at[-2], at[-3]));
    if (ill_formed_after(x, back.one, back.two, back.three, s)) {
        return false;
    }
    uint64_t joined = 0;
    if (!plain_joined_after(at, x, back.one, back.two, s, joined)) {
        return true;
    }
    const int begun = static_cast<int>(characters) - __builtin_popcountll(joined);
    if (begun < 2) {
        return true;
    }
    n -= static_cast<uint64_t>(begun);
    p += w;
    return true;
}
#include "fixed_step_back.inc"

// Holds the values in general registers: GCC otherwise does their bit
// arithmetic in mask registers, moving each back and forth, which took the
// Indic blocks more than twice as long on Zen 5.
inline void general_register(uint64_t &value) {
    __asm__("" : "+r"(value));
}
template <class... Values>
inline void general_registers(Values &...values) {
    (general_register(values), ...);
}

// Where a block's ASCII bytes, E0 leads and characters' first bytes are,
// kept as plain integers (the bit arithmetic on them then runs on the
// general registers, not on the mask registers and back); `taken` where it
// holds no other lead and no CR, which may join what follows it.
struct IndicLeads {
    uint64_t ascii;
    uint64_t e0;
    uint64_t leads;
    bool taken;
};

// The vectors the Indic blocks compare with, as Splats for the plain ones.
struct IndicSplats {
    __m512i e0;
    __m512i lead_least;
    __m512i cr;
    __m512i space;
    __m512i del;
    __m512i even;     // FE: a second byte's bits but the row's half
    __m512i low_six;  // 3F
    __m512i refused;
    __m512i joins;
    __m512i consonant;
    __m512i linker;
    __m512i extend;
};
STR_SLICE_KERNEL_TARGET inline IndicSplats indic_splats() {
    IndicSplats s;
    s.e0 = _mm512_set1_epi8(static_cast<char>(0xE0));
    s.lead_least = _mm512_set1_epi8(static_cast<char>(0xC0));
    s.cr = _mm512_set1_epi8('\r');
    s.space = _mm512_set1_epi8(0x20);
    s.del = _mm512_set1_epi8(0x7F);
    s.even = _mm512_set1_epi8(static_cast<char>(0xFE));
    s.low_six = _mm512_set1_epi8(0x3F);
    s.refused = _mm512_set1_epi8(static_cast<char>(kIndicRefused));
    s.joins = _mm512_set1_epi8(kIndicJoins);
    s.consonant = _mm512_set1_epi8(kIndicConsonant);
    s.linker = _mm512_set1_epi8(kIndicLinker);
    s.extend = _mm512_set1_epi8(kIndicExtend);
    in_vector_registers(s.e0, s.lead_least, s.cr, s.space, s.del, s.even, s.low_six, s.refused,
                        s.joins, s.consonant, s.linker, s.extend);
    return s;
}

STR_SLICE_KERNEL_TARGET inline IndicLeads indic_leads(const Block &x, const IndicSplats &s) {
    IndicLeads b{};
    b.ascii = ~_cvtmask64_u64(_mm512_movepi8_mask(x));
    b.e0 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(x, s.e0));
    // Signed, the bytes below C0 are 80 to BF.
    b.leads = ~_cvtmask64_u64(_mm512_cmplt_epi8_mask(x, s.lead_least));
    b.taken =
        (b.leads & ~b.ascii & ~b.e0) == 0 && _mm512_mask_cmpeq_epi8_mask(b.ascii, x, s.cr) == 0;
    return b;
}

// The row of kGraphemeIndicClasses a walk over Indic blocks goes by, chosen
// by the first code point of the first block that has one and kept in
// registers: its second byte with the low bit cleared, and its table.
struct IndicRow {
    __m512i second;
    __m512i low;
    __m512i high;
    bool chosen;
};

// The classes of a block's three-byte characters (E0 leads at `e0`, each
// with its second and third bytes at the same place in `second` and
// `third`), a mask each; false where one lies outside the row or is refused.
struct IndicMasks {
    uint64_t joins = 0;
    uint64_t consonants = 0;
    uint64_t linkers = 0;
    uint64_t extends = 0;
};
STR_SLICE_KERNEL_TARGET inline bool indic_masks(IndicRow &row, uint64_t e0, unsigned first_second,
                                                __m512i second, __m512i third, const IndicSplats &s,
                                                IndicMasks &m) {
    if (!row.chosen) {
        if (first_second < 0xA4U || first_second >= 0xA4U + 2 * kGraphemeIndicRows) {
            return false;
        }
        const uint8_t *table = kGraphemeIndicClasses.rows[(first_second - 0xA4U) >> 1];
        row.second = _mm512_set1_epi8(static_cast<char>(first_second & 0xFEU));
        row.low = _mm512_load_si512(table);
        row.high = _mm512_load_si512(table + 64);
        row.chosen = true;
    }
    if (_mm512_mask_cmpneq_epi8_mask(e0, _mm512_and_si512(second, s.even), row.second) != 0) {
        return false;  // not all in the row
    }
    // The row's 128 code points by the second byte's low bit and the third
    // byte's six.
    const __m512i index =
        _mm512_ternarylogic_epi32(third, _mm512_slli_epi16(second, 6), s.low_six, 0xE4);
    const __m512i classes = _mm512_permutex2var_epi8(row.low, index, row.high);
    if (_mm512_mask_test_epi8_mask(e0, classes, s.refused) != 0) {
        return false;
    }
    m.joins = _mm512_mask_test_epi8_mask(e0, classes, s.joins);
    m.consonants = _mm512_mask_test_epi8_mask(e0, classes, s.consonant);
    m.linkers = _mm512_mask_test_epi8_mask(e0, classes, s.linker);
    m.extends = _mm512_mask_test_epi8_mask(e0, classes, s.extend);
    return true;
}

// The classes gathered into one bit a code point, in text order, and the
// runs of InCB Extend and Linker.
struct IndicBits {
    uint64_t joins;
    uint64_t consonants;
    uint64_t linkers;
    uint64_t controls;
    uint64_t runs;
};
STR_SLICE_KERNEL_TARGET inline IndicBits indic_bits(const IndicMasks &m, uint64_t controls_at,
                                                    uint64_t leads) {
    uint64_t j = _pext_u64(m.joins, leads);
    uint64_t c = _pext_u64(m.consonants, leads);
    uint64_t l = _pext_u64(m.linkers, leads);
    uint64_t k = _pext_u64(controls_at, leads);
    uint64_t e = _pext_u64(m.extends, leads);
    general_registers(j, c, l, k, e);
    return {j, c, l, k, e | l};
}

// What a block's last code point carries into the next block: a control
// before it; a consonant right before it; the code points before it end in
// a run of InCB Extend and Linker (`run`), which follows a consonant
// (`conjunct`) and holds a linker (`linker`).
struct IndicCarry {
    uint64_t control;
    uint64_t consonant;
    uint64_t run;
    uint64_t conjunct;
    uint64_t linker;
};

// GB9c over a block, a bit a code point: a consonant joins a run of InCB
// Extend and Linker before it that follows a consonant, from the run's first
// linker on (`conjunct`), the run at bit 0 going on from what comes in.
struct IndicRuns {
    uint64_t after_consonant;  // the runs that follow a consonant
    uint64_t before_linker;    // the part of each run before its first linker
    uint64_t conjunct;
};
STR_SLICE_KERNEL_TARGET inline IndicRuns indic_runs(const IndicBits &b, const IndicCarry &in) {
    const uint64_t starts = b.runs & ~(b.runs << 1 | in.run);
    const uint64_t goes_on = b.runs & in.run;  // bit 0: the run before goes on
    IndicRuns r{};
    r.after_consonant =
        carried(b.runs, (starts & (b.consonants << 1 | in.consonant)) | (goes_on & in.conjunct));
    const uint64_t extend_only = b.runs & ~b.linkers;
    r.before_linker =
        carried(extend_only, (starts & extend_only) | (goes_on & extend_only & ~in.linker));
    r.conjunct = b.runs & ~r.before_linker & r.after_consonant;
    return r;
}

// The code points that begin no cluster: those that join what precedes them
// but after a control (GB9, GB9a), and a consonant after a conjunct's run
// (GB9c).
STR_SLICE_KERNEL_TARGET inline uint64_t indic_joined(const IndicBits &b, uint64_t conjunct,
                                                     const IndicCarry &in) {
    return (b.joins & ~(b.controls << 1 | in.control)) |
           (b.consonants & (conjunct << 1 | (in.run & in.conjunct & in.linker)));
}

// What the code point at bit `top` carries past itself.
STR_SLICE_KERNEL_TARGET inline IndicCarry indic_carry(const IndicBits &b, const IndicRuns &r,
                                                      unsigned top) {
    const uint64_t run = b.runs >> top & 1U;
    return {b.controls >> top & 1U, b.consonants >> top & 1U, run, r.after_consonant >> top & 1U,
            run & ~(r.before_linker >> top) & 1U};
}

// Where blocks went by a fixed step past the code points the walk can take
// over from: back from the end of the last block taken (p) to the end of its
// last code point at `ends`, giving n back the clusters begun after it.
STR_SLICE_KERNEL_TARGET inline void hand_back(const unsigned char *&p, uint64_t &n, uint64_t leads,
                                              uint64_t ends, uint64_t begun) {
    if (ends == 0) {
        return;
    }
    const auto last = static_cast<unsigned>(63 - __builtin_clzll(ends));
    const uint64_t after = begun >> last >> 1;
    if (after != 0) {
        n += static_cast<uint64_t>(__builtin_popcountll(after));
    }
    if (last + 1 < static_cast<unsigned>(__builtin_popcountll(leads))) {
        p -= kKernelBlock -
             static_cast<size_t>(__builtin_ctzll(_pdep_u64(uint64_t{2} << last, leads)));
    }
}

// Blocks of Indic text: each code point's class from the table of its row,
// gathered into one bit a code point in text order, so that GB9c's conjuncts
// (a consonant, a run of InCB Extend and Linker holding a Linker, a
// consonant) are found by carries across the runs, not a code point at a
// time. A block owns the code points whose first byte it holds, one
// unfinished at its end too (the two bytes after it are read, so two more
// clusters than a block must be wanted); what a run carries from one block
// to the next is three bits, so the blocks go by a fixed step and no block
// waits for the one before. At the end, the walk is given back what follows
// the last code point outside a run, which carries nothing past itself.
STR_SLICE_KERNEL_TARGET bool indic_forward_blocks(const unsigned char *&p,
                                                  const unsigned char *limit, uint64_t &n,
                                                  unsigned before) {
    IndicCarry in{(before & kIndicAfterControl) != 0 ? 1U : 0U,
                  (before & kIndicConsonant) != 0 ? 1U : 0U, 0, 0, 0};
    uint64_t continued = 0;  // continuation bytes the block must begin with
    IndicRow row{};
    // Of the last block taken: where its characters begin, where the walk
    // may take over, and the clusters begun.
    uint64_t last_leads = 0;
    uint64_t last_ends = 0;
    uint64_t last_begun = 0;
    constexpr uint64_t kWanted = kKernelBlock + 2;
    const IndicSplats s = indic_splats();
    while (n >= kWanted && static_cast<size_t>(limit - p) >= kWanted) {
        ask_ahead(p, limit);
        const Block x = load_block(p);
        const IndicLeads at_x = indic_leads(x, s);
        if (!at_x.taken) {
            break;  // another script, or a CR, which may join what follows
        }
        const uint64_t e0 = at_x.e0;
        const uint64_t leads = at_x.leads;
        // With no other leads, the text is well-formed where the bytes after
        // each E0 and only they are continuation bytes (the second one's
        // range is checked below with the row): bits 0 and 1 continue a
        // character begun at the end of the block before.
        if (~leads != (e0 << 1 | e0 << 2 | continued)) {
            return false;
        }
        continued = e0 >> 62 | e0 >> 63;
        IndicMasks m;
        if (e0 != 0 && !indic_masks(row, e0, p[__builtin_ctzll(e0) + 1], load_block(p + 1),
                                    load_block(p + 2), s, m)) {
            break;
        }
        const IndicBits b =
            indic_bits(m, at_x.ascii & _cvtmask64_u64(controls(x, s.space, s.del)), leads);
        const unsigned top = static_cast<unsigned>(__builtin_popcountll(leads)) - 1;
        const uint64_t all = (uint64_t{2} << top) - 1;
        const IndicRuns r = indic_runs(b, in);
        const uint64_t joined = indic_joined(b, r.conjunct, in);
        // Where the walk may take over: after a code point outside every run
        // that the block holds whole (not one begun at its last two bytes).
        const uint64_t ends = all & ~b.runs & (e0 >> 62 != 0 ? all >> 1 : all);
        if (ends == 0) {
            break;
        }
        last_leads = leads;
        last_ends = ends;
        last_begun = all & ~joined;
        n -= static_cast<uint64_t>(__builtin_popcountll(last_begun));
        p += kKernelBlock;
        in = indic_carry(b, r, top);
    }
    hand_back(p, n, last_leads, last_ends, last_begun);
    return true;
}

// The code points of a block after its anchor's bit, up to its last, a bit
// each; at the walk's boundary the code point after the block too (bit
// `count`), whose boundary the block tells.
STR_SLICE_KERNEL_TARGET inline uint64_t past_anchor(unsigned count, unsigned anchor, bool at_end) {
    const uint64_t upto = at_end ? (uint64_t{2} << count) - 1 : (uint64_t{1} << count) - 1;
    return upto & ~((uint64_t{2} << anchor) - 1);
}

// One block of Indic text walking back, a bit a code point that begins in
// it: its classes, its runs as if nothing came before it, and the first code
// point outside every run (the anchor), from which on the block alone tells
// the boundaries; as fixed_step_back takes it.
struct IndicBack {
    IndicBits b;
    IndicRuns r;
    unsigned count;   // code points that begin in the block
    unsigned anchor;  // the anchor's bit
    unsigned anchor_at;
    uint64_t begun;
    uint64_t continued;
    uint64_t spills;
};

// The block at `at`, the bytes after each of its own at the same place in
// `second` and `third`: 1 where it is taken, 0 where the walk takes over
// (another script, a CR, no Indic text, no anchor), -1 where it is
// ill-formed. A block that ends at the walk's boundary (`at_end`, before a
// code point of class `after`) may cut no character there.
STR_SLICE_KERNEL_TARGET inline int indic_back_block(IndicRow &row, const unsigned char *at,
                                                    const Block &x, __m512i second, __m512i third,
                                                    bool at_end, unsigned after,
                                                    const IndicSplats &s, IndicBack &k) {
    const IndicLeads at_x = indic_leads(x, s);
    if (!at_x.taken || ~at_x.leads == 0 || ~at_x.ascii == 0) {
        return 0;
    }
    const uint64_t e0 = at_x.e0;
    const uint64_t leads = at_x.leads;
    // From the first character that begins in the block, well-formed where
    // the bytes after each E0 and only they are continuation bytes (the
    // second one's range is checked with the row).
    const uint64_t from = leads & (0 - leads);
    if ((~leads & (0 - from)) != (e0 << 1 | e0 << 2) || (at_end && e0 >> 62 != 0)) {
        return -1;
    }
    IndicMasks m;
    if (e0 != 0 && !indic_masks(row, e0, at[__builtin_ctzll(e0) + 1], second, third, s, m)) {
        return 0;
    }
    k.b = indic_bits(m, at_x.ascii & _cvtmask64_u64(controls(x, s.space, s.del)), leads);
    // Below 64, as a byte of the block is no lead.
    k.count = static_cast<unsigned>(__builtin_popcountll(leads));
    const uint64_t outside = ((uint64_t{1} << k.count) - 1) & ~k.b.runs;
    if (outside == 0) {
        return 0;
    }
    k.anchor = static_cast<unsigned>(__builtin_ctzll(outside));
    k.anchor_at = static_cast<unsigned>(__builtin_ctzll(_pdep_u64(uint64_t{1} << k.anchor, leads)));
    k.r = indic_runs(k.b, IndicCarry{});
    // The code point after the block is bit `count`: at the walk's boundary
    // the block tells its boundary; else the block after does.
    k.b.joins |= uint64_t{(after & kIndicJoins) != 0} << k.count;
    k.b.consonants |= uint64_t{(after & kIndicConsonant) != 0} << k.count;
    k.begun = static_cast<uint64_t>(__builtin_popcountll(
        past_anchor(k.count, k.anchor, at_end) & ~indic_joined(k.b, k.r.conjunct, IndicCarry{})));
    k.continued = ~leads & (from - 1);
    k.spills = e0 >> 62 | e0 >> 63;
    return 1;
}

// The Indic blocks backward, for fixed_step_back.
struct IndicBlocksBack {
    using Back = IndicBack;
    IndicRow row{};
    IndicSplats s = indic_splats();

    STR_SLICE_KERNEL_TARGET int last(const unsigned char *at, unsigned after, IndicBack &k) {
        const Block x = load_block(at);
        const __m512i second = next_bytes(x);
        return indic_back_block(row, at, x, second, next_bytes(second), true, after, s, k);
    }
    STR_SLICE_KERNEL_TARGET int block(const unsigned char *at, IndicBack &k) {
        return indic_back_block(row, at, load_block(at), load_block(at + 1), load_block(at + 2),
                                false, 0, s, k);
    }
    STR_SLICE_KERNEL_TARGET static uint64_t up_to_anchor(const IndicBack &k,
                                                         const IndicBack &before) {
        const IndicCarry in = indic_carry(before.b, before.r, before.count - 1);
        // The code points before the anchor are one run from bit 0, so
        // indic_runs comes to a bit: the anchor, as a consonant, ends a
        // conjunct where the run follows a consonant (the carry's, or the
        // one the run began after before the block) and holds a linker (in
        // the block, or in the run before it). With the anchor first, the
        // run is the carry's alone.
        const uint64_t below = (uint64_t{1} << k.anchor) - 1;
        const uint64_t anchor = uint64_t{1} << k.anchor;
        const uint64_t follows = in.run != 0 ? in.conjunct : in.consonant;
        const uint64_t linked = (k.b.linkers & below) != 0 ? 1U : in.linker;
        const uint64_t joined =
            (k.b.joins & ~in.control) | (k.b.consonants & anchor & (0 - (follows & linked)));
        return static_cast<uint64_t>(__builtin_popcountll(~joined & (below | anchor)));
    }
};

// The same backward, by a fixed step.
STR_SLICE_KERNEL_TARGET bool indic_backward_blocks(const unsigned char *first,
                                                   const unsigned char *&p, uint64_t &n,
                                                   unsigned after) {
    IndicBlocksBack walk;
    return fixed_step_back(walk, first, p, n, after);
}

// Where the F0 9F characters at `f0` are Extended_Pictographic, by the
// bitmap: byte (third & 0x3F) << 3 | fourth >> 3 & 7, a 512-byte table in
// four 128-byte lookups, and bit fourth & 7.
struct Pictographs {
    __m512i bits[8];
};

// The vectors the emoji blocks compare with, as Splats for the plain ones.
struct EmojiSplats {
    __m512i lead_least;
    __m512i f0;
    __m512i e2;
    __m512i ef;
    __m512i cr;
    __m512i space;
    __m512i del;
    __m512i nibble;
    __m512i second;  // kEmojiSecond's
    __m512i third;   // kEmojiThird's
    __m512i place;   // 78: the third byte's bits of a pictograph's place
    __m512i odd;     // 10 and 20: the third byte's bits of its quarter
    __m512i upper;
    __m512i seven;
    __m512i bit_of;
    __m512i skin_tone_row;
};
STR_SLICE_KERNEL_TARGET inline EmojiSplats emoji_splats() {
    EmojiSplats s;
    s.lead_least = _mm512_set1_epi8(static_cast<char>(0xC0));
    s.f0 = _mm512_set1_epi8(static_cast<char>(0xF0));
    s.e2 = _mm512_set1_epi8(static_cast<char>(0xE2));
    s.ef = _mm512_set1_epi8(static_cast<char>(0xEF));
    s.cr = _mm512_set1_epi8('\r');
    s.space = _mm512_set1_epi8(0x20);
    s.del = _mm512_set1_epi8(0x7F);
    s.nibble = _mm512_set1_epi8(0x0F);
    s.second = table(kEmojiSecond);
    s.third = table(kEmojiThird);
    s.place = _mm512_set1_epi8(0x78);
    s.odd = _mm512_set1_epi8(0x10);
    s.upper = _mm512_set1_epi8(0x20);
    s.seven = _mm512_set1_epi8(7);
    s.bit_of = table(kBitOf);
    s.skin_tone_row = _mm512_set1_epi8(kSkinToneRowBit);
    in_vector_registers(s.lead_least, s.f0, s.e2, s.ef, s.cr, s.space, s.del, s.nibble, s.second,
                        s.third, s.place, s.odd, s.upper, s.seven, s.bit_of, s.skin_tone_row);
    return s;
}

STR_SLICE_KERNEL_TARGET inline uint64_t pictographs_at(const Pictographs &t, uint64_t f0,
                                                       __m512i third, __m512i fourth,
                                                       const EmojiSplats &s) {
    const __m512i index = _mm512_ternarylogic_epi32(_mm512_slli_epi16(third, 3),
                                                    _mm512_srli_epi16(fourth, 3), s.place, 0xE4);
    const __m512i q0 = _mm512_permutex2var_epi8(t.bits[0], index, t.bits[1]);
    const __m512i q1 = _mm512_permutex2var_epi8(t.bits[2], index, t.bits[3]);
    const __m512i q2 = _mm512_permutex2var_epi8(t.bits[4], index, t.bits[5]);
    const __m512i q3 = _mm512_permutex2var_epi8(t.bits[6], index, t.bits[7]);
    const __mmask64 odd = _mm512_test_epi8_mask(third, s.odd);
    const __mmask64 upper = _mm512_test_epi8_mask(third, s.upper);
    const __m512i bytes = _mm512_mask_blend_epi8(upper, _mm512_mask_blend_epi8(odd, q0, q1),
                                                 _mm512_mask_blend_epi8(odd, q2, q3));
    const __m512i bit = _mm512_shuffle_epi8(s.bit_of, _mm512_and_si512(fourth, s.seven));
    return _cvtmask64_u64(_mm512_mask_test_epi8_mask(f0, bytes, bit));
}

// A block's lead bytes by what the emoji blocks take: ASCII, F0 and the
// leads of ZWJ (E2) and VS16 (EF); `taken` where it holds no other lead and
// no CR, which may join what follows it.
struct EmojiLeads {
    uint64_t ascii;
    uint64_t leads;
    uint64_t f0;
    uint64_t three;
    uint64_t e2;
    bool taken;
};
STR_SLICE_KERNEL_TARGET inline EmojiLeads emoji_leads(const Block &x, const EmojiSplats &s) {
    uint64_t ascii = ~_cvtmask64_u64(_mm512_movepi8_mask(x));
    // Signed, the bytes below C0 are 80 to BF.
    uint64_t leads = ~_cvtmask64_u64(_mm512_cmplt_epi8_mask(x, s.lead_least));
    uint64_t f0 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(x, s.f0));
    uint64_t e2 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(x, s.e2));
    uint64_t ef = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(x, s.ef));
    general_registers(ascii, leads, f0, e2, ef);
    const uint64_t three = e2 | ef;
    const bool taken =
        (leads & ~ascii & ~f0 & ~three) == 0 && _mm512_mask_cmpeq_epi8_mask(ascii, x, s.cr) == 0;
    return {ascii, leads, f0, three, e2, taken};
}

// By byte, where the block's F0 9F code points are pictographs, regional
// indicators or skin tones (marks), and where ZWJ and VS16 are, from the
// bytes that follow each byte; false where a lead is followed by other bytes
// than those characters' (another character of three or four bytes).
struct EmojiAt {
    uint64_t pictographs = 0;
    uint64_t flags = 0;
    uint64_t marks = 0;
    uint64_t zwjs = 0;
};
STR_SLICE_KERNEL_TARGET inline bool emoji_at(const EmojiLeads &l, const Block &x, __m512i second,
                                             __m512i third, __m512i fourth, Pictographs &bitmap,
                                             bool &loaded, const EmojiSplats &s, EmojiAt &at) {
    // The bytes each lead must be followed by, by its low nibble: F0 9F,
    // E2 80 8D (ZWJ), EF B8 8F (VS16).
    const __m512i low = _mm512_and_si512(x, s.nibble);
    if (_mm512_mask_cmpneq_epi8_mask(l.f0 | l.three, second, _mm512_shuffle_epi8(s.second, low)) !=
            0 ||
        _mm512_mask_cmpneq_epi8_mask(l.three, third, _mm512_shuffle_epi8(s.third, low)) != 0) {
        return false;
    }
    at.zwjs = l.e2;
    at.marks = l.three & ~l.e2;
    if (l.f0 != 0) {
        if (!loaded) {
            for (size_t k = 0; k < 8; k++) {
                bitmap.bits[k] = _mm512_load_si512(kGraphemeEmojiPictographs.bits + 64 * k);
            }
            loaded = true;
        }
        at.pictographs = pictographs_at(bitmap, l.f0, third, fourth, s);
        // The rows of the regional indicators and the skin tones, from the
        // fourth byte their ranges begin at (C0, which no fourth byte
        // reaches, for every other row).
        const __m512i first = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, third,
                                                            _mm512_load_si512(kEmojiRanged.first));
        const uint64_t ranged = _cvtmask64_u64(_mm512_mask_cmpge_epu8_mask(l.f0, fourth, first));
        const uint64_t skin =
            _cvtmask64_u64(_mm512_mask_test_epi8_mask(ranged, third, s.skin_tone_row));
        at.flags = ranged & ~skin;
        at.marks |= skin;
    }
    return true;
}

// The same, one bit a code point in text order, and what joins: GB9 the
// marks (VS16, the skin tones, ZWJ) to what precedes them but a control;
// GB11 a pictograph to a ZWJ that ends a pictograph's sequence, found by a
// carry across each run of marks that no pictograph begins; GB12/13 the
// second of each pair of regional indicators, by the parity of where its run
// begins. The `_in` bits say what comes from before the block.
struct EmojiBits {
    uint64_t pictographs;
    uint64_t flags;
    uint64_t marks;
    uint64_t zwjs;
    uint64_t controls;
};
STR_SLICE_KERNEL_TARGET inline EmojiBits emoji_bits(const EmojiAt &at, uint64_t leads,
                                                    uint64_t controls_at) {
    uint64_t pictographs = _pext_u64(at.pictographs, leads);
    uint64_t flags = _pext_u64(at.flags, leads);
    uint64_t marks = _pext_u64(at.marks, leads);
    uint64_t zwjs = _pext_u64(at.zwjs, leads);
    uint64_t controls_of = _pext_u64(controls_at, leads);
    general_registers(pictographs, flags, marks, zwjs, controls_of);
    return {pictographs, flags, marks, zwjs, controls_of};
}
struct EmojiJoins {
    uint64_t joined;
    uint64_t sequence;       // in a pictograph's sequence of marks
    uint64_t ends_sequence;  // a ZWJ that ends one
    uint64_t second_half;    // of a pair of regional indicators
};
// What a block's last code point carries into the next block: a control;
// a pictograph's sequence of marks goes on (`sequence`); a ZWJ ends one
// (`zwj`); a regional indicator is a pair's first half (`flag`).
struct EmojiCarry {
    uint64_t control;
    uint64_t sequence;
    uint64_t zwj;
    uint64_t flag;
};
// GB12/13: a run of regional indicators pairs from its start; one that goes
// on from a first half before the block (`in_flag`) starts with a second
// half, as if it began at bit -1.
STR_SLICE_KERNEL_TARGET inline uint64_t second_halves(uint64_t flags, uint64_t in_flag) {
    constexpr uint64_t kEven = 0x5555555555555555U;
    const uint64_t flag_starts = flags & ~(flags << 1 | in_flag);
    const uint64_t from_even = carried(flags, flag_starts & kEven);
    return (from_even & ~kEven) | (flags & ~from_even & kEven);
}

STR_SLICE_KERNEL_TARGET inline EmojiJoins emoji_joins(const EmojiBits &b, const EmojiCarry &in) {
    // GB11: a pictograph's sequence is a run of pictographs and marks from
    // its first pictograph on; a run of marks that begins it (or goes on
    // from marks before the block that follow no pictograph) is none.
    const uint64_t runs = b.pictographs | b.marks;
    const uint64_t unled = carried(b.marks, b.marks & ~(runs << 1 | in.sequence));
    const uint64_t sequence = runs & ~unled;
    const uint64_t ends_sequence = b.zwjs & (sequence << 1 | in.sequence);
    const uint64_t second_half = second_halves(b.flags, in.flag);
    const uint64_t joined = ((b.marks | b.zwjs) & ~(b.controls << 1 | in.control)) |
                            (b.pictographs & (ends_sequence << 1 | in.zwj)) | second_half;
    return {joined, sequence, ends_sequence, second_half};
}

// What the code point at bit `top` carries past itself.
STR_SLICE_KERNEL_TARGET inline EmojiCarry emoji_carry(const EmojiBits &b, const EmojiJoins &j,
                                                      unsigned top) {
    return {b.controls >> top & 1U, j.sequence >> top & 1U, j.ends_sequence >> top & 1U,
            b.flags >> top & ~(j.second_half >> top) & 1U};
}

// Blocks of emoji sequences: ASCII but CR, the code points of emoji's block
// (F0 9F), ZWJ and VS16, each code point's class gathered into one bit a
// code point in text order, as for Indic text. A block owns the code points
// whose first byte it holds (the three bytes after it are read, so three
// more clusters than a block must be wanted) and carries four bits to the
// next, so the blocks go by a fixed step; the walk is given back what
// follows the last code point that carries nothing past itself.
STR_SLICE_KERNEL_TARGET bool emoji_forward_blocks(const unsigned char *&p,
                                                  const unsigned char *limit, uint64_t &n,
                                                  unsigned before) {
    EmojiCarry in{(before & kEmojiAfterControl) != 0 ? 1U : 0U,
                  (before & kEmojiAfterPictograph) != 0 ? 1U : 0U, 0,
                  (before & kEmojiAfterFlag) != 0 ? 1U : 0U};
    uint64_t continued = 0;  // continuation bytes the block must begin with
    Pictographs bitmap{};
    bool loaded = false;
    // Of the last block taken, as in indic_forward_blocks.
    uint64_t last_leads = 0;
    uint64_t last_ends = 0;
    uint64_t last_begun = 0;
    constexpr uint64_t kWanted = kKernelBlock + 3;
    const EmojiSplats s = emoji_splats();
    while (n >= kWanted && static_cast<size_t>(limit - p) >= kWanted) {
        ask_ahead(p, limit);  // see block_walk.inc
        const Block x = load_block(p);
        const EmojiLeads l = emoji_leads(x, s);
        if (!l.taken) {
            break;  // another character, or a CR, which may join what follows
        }
        // With these leads alone, well-formed where the bytes after each and
        // only they are continuation bytes; bits 0 to 2 continue a character
        // begun in the block before.
        if (~l.leads !=
            (l.f0 << 1 | l.f0 << 2 | l.f0 << 3 | l.three << 1 | l.three << 2 | continued)) {
            return false;
        }
        EmojiAt at;
        if ((l.f0 | l.three) != 0 && !emoji_at(l, x, load_block(p + 1), load_block(p + 2),
                                               load_block(p + 3), bitmap, loaded, s, at)) {
            break;  // other three- or four-byte characters
        }
        continued = l.f0 >> 61 | l.f0 >> 62 | l.f0 >> 63 | l.three >> 62 | l.three >> 63;
        const EmojiBits b =
            emoji_bits(at, l.leads, l.ascii & _cvtmask64_u64(controls(x, s.space, s.del)));
        const unsigned top = static_cast<unsigned>(__builtin_popcountll(l.leads)) - 1;
        const uint64_t all = (uint64_t{2} << top) - 1;
        const EmojiJoins j = emoji_joins(b, in);
        // Where the walk may take over: after a code point that carries
        // nothing past itself, which the block holds whole.
        const bool unfinished = (l.f0 >> 61 | l.three >> 62) != 0;
        const uint64_t ends = all & ~(b.marks | b.zwjs | b.flags) & (unfinished ? all >> 1 : all);
        if (ends == 0) {
            break;
        }
        last_leads = l.leads;
        last_ends = ends;
        last_begun = all & ~j.joined;
        n -= static_cast<uint64_t>(__builtin_popcountll(last_begun));
        p += kKernelBlock;
        in = emoji_carry(b, j, top);
    }
    hand_back(p, n, last_leads, last_ends, last_begun);
    return true;
}

// One block of emoji sequences walking back, as IndicBack: the anchor is the
// first code point that carries nothing from before itself (ASCII, or any of
// emoji's block but a regional indicator or a skin tone).
struct EmojiBack {
    EmojiBits b;
    EmojiJoins j;  // as if nothing came before the block
    unsigned count;
    unsigned anchor;
    unsigned anchor_at;
    uint64_t begun;
    uint64_t continued;
    uint64_t spills;
};

// A block, the bytes after each of its own in `second`, `third` and
// `fourth`, as indic_back_block takes it.
STR_SLICE_KERNEL_TARGET inline int emoji_back_block(const Block &x, __m512i second, __m512i third,
                                                    __m512i fourth, bool at_end, unsigned after,
                                                    Pictographs &bitmap, bool &loaded,
                                                    const EmojiSplats &s, EmojiBack &k) {
    const EmojiLeads l = emoji_leads(x, s);
    if (!l.taken || ~l.ascii == 0 || ~l.leads == 0) {
        return 0;  // another character, a CR, or ASCII alone but for a lead at its end
    }
    // From the first character that begins in the block, well-formed where
    // the bytes after each lead and only they are continuation bytes.
    const uint64_t from = l.leads & (0 - l.leads);
    if ((~l.leads & (0 - from)) !=
            (l.f0 << 1 | l.f0 << 2 | l.f0 << 3 | l.three << 1 | l.three << 2) ||
        (at_end && (l.f0 >> 61 | l.three >> 62) != 0)) {
        return -1;
    }
    EmojiAt a;
    if (!emoji_at(l, x, second, third, fourth, bitmap, loaded, s, a)) {
        return 0;  // other three- or four-byte characters
    }
    k.b = emoji_bits(a, l.leads, l.ascii & _cvtmask64_u64(controls(x, s.space, s.del)));
    // Below 64, as a byte of the block is no lead.
    k.count = static_cast<unsigned>(__builtin_popcountll(l.leads));
    const uint64_t anchors = ((uint64_t{1} << k.count) - 1) & ~(k.b.marks | k.b.zwjs | k.b.flags);
    if (anchors == 0) {
        return 0;  // a run of regional indicators or marks from before the block
    }
    k.anchor = static_cast<unsigned>(__builtin_ctzll(anchors));
    k.anchor_at =
        static_cast<unsigned>(__builtin_ctzll(_pdep_u64(uint64_t{1} << k.anchor, l.leads)));
    // The code point after the block is bit `count`, as for Indic text.
    k.b.marks |= uint64_t{(after & kEmojiJoins) != 0} << k.count;
    k.b.pictographs |= uint64_t{(after & kEmojiPictograph) != 0} << k.count;
    k.b.flags |= uint64_t{(after & kEmojiFlag) != 0} << k.count;
    k.j = emoji_joins(k.b, EmojiCarry{});
    k.begun = static_cast<uint64_t>(
        __builtin_popcountll(past_anchor(k.count, k.anchor, at_end) & ~k.j.joined));
    k.continued = ~l.leads & (from - 1);
    k.spills = l.f0 >> 61 | l.f0 >> 62 | l.f0 >> 63 | l.three >> 62 | l.three >> 63;
    return 1;
}

// The emoji blocks backward, for fixed_step_back.
struct EmojiBlocksBack {
    using Back = EmojiBack;
    Pictographs bitmap{};
    bool loaded = false;
    EmojiSplats s = emoji_splats();

    STR_SLICE_KERNEL_TARGET int last(const unsigned char *at, unsigned after, EmojiBack &k) {
        const Block x = load_block(at);
        const __m512i second = next_bytes(x);
        const __m512i third = next_bytes(second);
        return emoji_back_block(x, second, third, next_bytes(third), true, after, bitmap, loaded, s,
                                k);
    }
    STR_SLICE_KERNEL_TARGET int block(const unsigned char *at, EmojiBack &k) {
        return emoji_back_block(load_block(at), load_block(at + 1), load_block(at + 2),
                                load_block(at + 3), false, 0, bitmap, loaded, s, k);
    }
    STR_SLICE_KERNEL_TARGET static uint64_t up_to_anchor(const EmojiBack &k,
                                                         const EmojiBack &before) {
        const EmojiCarry in = emoji_carry(before.b, before.j, before.count - 1);
        // Where the anchor is the first code point, that alone, which joins
        // only as a pictograph after a sequence's ZWJ.
        if (k.anchor == 0) {
            return 1U - (k.b.pictographs & in.zwj & 1U);
        }
        // The code points before the anchor are marks, ZWJs and regional
        // indicators, so emoji_joins comes to less: the marks and ZWJs join
        // unless the first follows a control; the anchor, as a pictograph,
        // joins after a ZWJ that ends a sequence, that is, a ZWJ just before
        // it with only marks before that, where a sequence goes on into the
        // block.
        const uint64_t below = (uint64_t{1} << k.anchor) - 1;
        const uint64_t anchor = uint64_t{1} << k.anchor;
        const bool sequence_ends =
            in.sequence != 0 && ((k.b.marks & below >> 1) | (k.b.zwjs & anchor >> 1)) == below;
        const uint64_t joined = ((k.b.marks | k.b.zwjs) & below & ~in.control) |
                                (sequence_ends ? k.b.pictographs & anchor : 0U) |
                                (second_halves(k.b.flags, in.flag) & below);
        return static_cast<uint64_t>(__builtin_popcountll(~joined & (below | anchor)));
    }
};

// The same backward, by a fixed step.
STR_SLICE_KERNEL_TARGET bool emoji_backward_blocks(const unsigned char *first,
                                                   const unsigned char *&p, uint64_t &n,
                                                   unsigned after) {
    EmojiBlocksBack walk;
    return fixed_step_back(walk, first, p, n, after);
}

// Below a block, while 16 characters or more are wanted: as many of the
// bytes ahead as characters are wanted, a block at most, by a masked load,
// which reads no other, each checked with the bytes before it taken from the
// step itself and the three before p; a character the step cuts is left to
// the next. p starts on a character's first byte, with three walked before
// it.
STR_SLICE_KERNEL_TARGET bool forward_steps(const unsigned char *&p, const unsigned char *limit,
                                           uint64_t &n) {
    while (n >= 16 && static_cast<size_t>(limit - p) >= 16) {
        const auto room = static_cast<size_t>(limit - p);
        size_t w = room < n ? room : static_cast<size_t>(n);
        w = w < kKernelBlock ? w : kKernelBlock;
        const __mmask64 inside = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(w));
        const Block x = _mm512_maskz_loadu_epi8(inside, p);
        if (all_ascii(x)) {
            p += w;
            n -= w;
            continue;
        }
        // Built here, not before the loop, so that ASCII builds none.
        const Splats s = splats();
        const BytesBack back = bytes_back(x, ending_with(p[-1], p[-2], p[-3]));
        if (ill_formed_within(inside, x, back.one, back.two, back.three, s)) {
            return false;
        }
        const unsigned char *end = p + w;
        uint64_t cut = 0;
        give_back_unfinished(end, cut);
        n -= w - continuations(x, s) - cut;
        p = end;
    }
    return true;
}

#undef STR_SLICE_KERNEL_TARGET

}  // namespace avx512
}  // namespace

const Utf8Kernel kAvx512Kernel = {"avx512",
                                  avx512::forward_blocks,
                                  avx512::backward_blocks,
                                  avx512::plain_ascii_blocks,
                                  avx512::plain_forward_blocks,
                                  avx512::plain_backward_blocks,
                                  avx512::indic_forward_blocks,
                                  avx512::indic_backward_blocks,
                                  avx512::emoji_forward_blocks,
                                  avx512::emoji_backward_blocks,
                                  avx512::plain_forward_then_windows,
                                  avx512::plain_forward_window,
                                  avx512::forward_steps};

}  // namespace str_slice_internal
#endif
