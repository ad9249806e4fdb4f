// AVX-512 (F, BW and VBMI): 64-byte blocks as one vector, checked by the
// lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <immintrin.h>

#include "../grapheme_properties.h"
#include "../utf8_walk.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace avx512 {

#define STR_SLICE_KERNEL_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,popcnt")))

using Block = __m512i;

STR_SLICE_KERNEL_TARGET inline __m512i load_block(const unsigned char *p) {
    return _mm512_loadu_si512(p);
}

STR_SLICE_KERNEL_TARGET inline bool all_ascii(const Block &x) {
    return _mm512_movepi8_mask(x) == 0;
}

STR_SLICE_KERNEL_TARGET inline bool plain_ascii(const Block &x) {
    return (_mm512_movepi8_mask(x) | _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(0x0D))) == 0;
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x) {
    // Signed, 80 to BF are the bytes below C0.
    const __mmask64 below = _mm512_cmplt_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC0)));
    return static_cast<unsigned>(__builtin_popcountll(below));
}

// 16 entries, aligned to 16 bytes, in every 128-bit lane.
STR_SLICE_KERNEL_TARGET inline __m512i table(const uint8_t *entries) {
    // The zero-masking form: GCC 12 warns of the plain one's undefined source.
    return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF),
                                        _mm_load_si128(reinterpret_cast<const __m128i *>(entries)));
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x) {
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i before1 = load_block(p - 1);
    const __m512i previous_high = _mm512_shuffle_epi8(
        table(lookup::kPreviousHigh), _mm512_and_si512(_mm512_srli_epi16(before1, 4), nibble));
    const __m512i previous_low =
        _mm512_shuffle_epi8(table(lookup::kPreviousLow), _mm512_and_si512(before1, nibble));
    const __m512i high = _mm512_shuffle_epi8(table(lookup::kHigh),
                                             _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble));
    const __m512i classes = _mm512_and_si512(_mm512_and_si512(previous_high, previous_low), high);
    const __m512i third =
        _mm512_subs_epu8(load_block(p - 2), _mm512_set1_epi8(lookup::kThirdByteBias));
    const __m512i fourth =
        _mm512_subs_epu8(load_block(p - 3), _mm512_set1_epi8(lookup::kFourthByteBias));
    const __m512i wanted =
        _mm512_and_si512(_mm512_or_si512(third, fourth), _mm512_set1_epi8(static_cast<char>(0x80)));
    const __m512i wrong = _mm512_xor_si512(classes, wanted);
    return _mm512_test_epi8_mask(wrong, wrong) != 0;
}

// Where x lies in [first, first + span].
STR_SLICE_KERNEL_TARGET inline __mmask64 in_range(__m512i x, __m512i first, __m512i span) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(x, first), span);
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

alignas(16) constexpr uint8_t kBitOf[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};

STR_SLICE_KERNEL_TARGET inline __mmask64 three_byte_lead(__m512i b) {
    return _mm512_cmpeq_epi8_mask(_mm512_and_si512(b, _mm512_set1_epi8(-0x10)),
                                  _mm512_set1_epi8(-0x20));
}

STR_SLICE_KERNEL_TARGET inline __m512i lookup16(const uint8_t *entries, __m512i index) {
    return _mm512_shuffle_epi8(table(entries), index);
}

// ASCII controls, before which a mark begins a cluster (GB4).
STR_SLICE_KERNEL_TARGET inline __mmask64 controls(__m512i b) {
    return _mm512_cmplt_epu8_mask(b, _mm512_set1_epi8(0x20)) |
           _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(0x7F));
}

// See avx2.cpp's plain_joined: the same on the whole block, with masks, and
// two-byte characters each by its bit, not by its lead's ranges.
STR_SLICE_KERNEL_TARGET inline bool plain_joined(const unsigned char *p, const Block &x,
                                                 uint64_t &joined) {
    joined = 0;
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const __m512i before = load_block(p - 1);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i low = _mm512_and_si512(before, nibble);
    const __m512i partial = _mm512_and_si512(
        _mm512_shuffle_epi8(table(t.partial_high),
                            _mm512_and_si512(_mm512_srli_epi16(before, 4), nibble)),
        _mm512_shuffle_epi8(table(t.partial_low), low));
    // A row's second byte ending the block before leaves its third byte to
    // this one, which must then look, as a mark may end its row.
    const unsigned char lead = p[-2];
    const bool row_before = (lead & 0xF0U) == 0xE0U && (p[-1] == t.three_row[0][lead & 0x0FU] ||
                                                        p[-1] == t.three_row[1][lead & 0x0FU]);
    if (_mm512_test_epi8_mask(partial, partial) == 0 && !row_before) {
        return true;
    }
    if (_mm512_test_epi8_mask(partial, _mm512_set1_epi8(8 | 16)) != 0) {
        return false;  // a CR or a four-byte lead
    }
    __mmask64 bad = 0;
    __mmask64 marks_two = 0;
    __mmask64 marks_three = 0;
    // After a two-byte lead some of whose characters have a property (the
    // others' bits are all 0). Laid out apart, so that the three-byte steps
    // below run straight on: in line, CJK, French and Thai took 6 to 10 %
    // longer, though none of them comes here.
    const __mmask64 two = _mm512_test_epi8_mask(partial, _mm512_set1_epi8(3));
    if (__builtin_expect(two != 0, 0)) {
        // A character's bit: byte (lead & 0x1F) << 3 | (second >> 3 & 7),
        // bit second & 7.
        const __m512i index =
            _mm512_ternarylogic_epi32(_mm512_slli_epi16(before, 3), _mm512_srli_epi16(x, 3),
                                      _mm512_set1_epi8(static_cast<char>(0xF8)), 0xE4);
        const __m512i bit =
            _mm512_shuffle_epi8(table(kBitOf), _mm512_and_si512(x, _mm512_set1_epi8(7)));
        const GraphemeTwoByteBits &bits = kGraphemeTwoByteBits;
        const __mmask64 out = two_byte_bits(bits.left_out, index, bit, two);
        if (out != 0) {
            marks_two = two_byte_bits(bits.joins, index, bit, out);
        }
        bad |= out & ~marks_two;
    }
    if (row_before || _mm512_test_epi8_mask(partial, _mm512_set1_epi8(4)) != 0) {
        const __mmask64 rows =
            three_byte_lead(before) & (_mm512_cmpeq_epi8_mask(x, lookup16(t.three_row[0], low)) |
                                       _mm512_cmpeq_epi8_mask(x, lookup16(t.three_row[1], low)));
        const __mmask64 kept =
            rows | in_range(x, lookup16(t.three_first[0], low), lookup16(t.three_span[0], low)) |
            in_range(x, lookup16(t.three_first[1], low), lookup16(t.three_span[1], low));
        bad |= three_byte_lead(before) & ~kept;
        if (rows != 0 || row_before) {
            const __m512i before2 = load_block(p - 2);
            const __m512i low2 = _mm512_and_si512(before2, nibble);
            const __mmask64 lead2 = three_byte_lead(before2);
            const __mmask64 row_a =
                lead2 & _mm512_cmpeq_epi8_mask(before, lookup16(t.three_row[0], low2));
            const __mmask64 row_b =
                lead2 & _mm512_cmpeq_epi8_mask(before, lookup16(t.three_row[1], low2));
            const __mmask64 out_a =
                row_a &
                (in_range(x, lookup16(t.row_first[0], low2), lookup16(t.row_span[0], low2)) |
                 in_range(x, lookup16(t.row_first[1], low2), lookup16(t.row_span[1], low2)));
            const __mmask64 out_b =
                row_b & in_range(x, lookup16(t.row_first[2], low2), lookup16(t.row_span[2], low2));
            if ((out_a | out_b) != 0) {
                const __m512i joins_a = lookup16(t.row_joins[0], low2);
                const __m512i joins_b = lookup16(t.row_joins[1], low2);
                marks_three = (out_a & _mm512_test_epi8_mask(joins_a, joins_a)) |
                              (out_b & _mm512_test_epi8_mask(joins_b, joins_b));
            }
            bad |= (out_a | out_b) & ~marks_three;
        }
    }
    if (bad != 0) {
        return false;
    }
    if ((marks_two | marks_three) == 0) {
        return true;
    }
    // The byte before a mark's lead: two back from a two-byte mark's last
    // byte, three from a three-byte one's.
    joined =
        (marks_two & ~controls(load_block(p - 2))) | (marks_three & ~controls(load_block(p - 3)));
    return true;
}

#define STR_SLICE_KERNEL_PLAIN 1
#include "block_walk.inc"
#undef STR_SLICE_KERNEL_PLAIN

#undef STR_SLICE_KERNEL_TARGET

}  // namespace avx512
}  // namespace

const Utf8Kernel kAvx512Kernel = {"avx512",
                                  avx512::forward_blocks,
                                  avx512::backward_blocks,
                                  avx512::plain_ascii_blocks,
                                  avx512::plain_forward_blocks,
                                  avx512::plain_backward_blocks};

}  // namespace str_slice_internal
#endif
