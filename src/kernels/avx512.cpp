// AVX-512 (F and BW): 64-byte blocks as one vector, checked by the lookup
// tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <immintrin.h>

#include "../utf8_walk.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace avx512 {

#define STR_SLICE_KERNEL_TARGET __attribute__((target("avx512f,avx512bw,popcnt")))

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

STR_SLICE_KERNEL_TARGET inline __m512i table(const unsigned char (&entries)[16]) {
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

#include "block_walk.inc"

#undef STR_SLICE_KERNEL_TARGET

}  // namespace avx512
}  // namespace

const Utf8Kernel kAvx512Kernel = {"avx512", avx512::forward_blocks, avx512::backward_blocks,
                                  avx512::plain_ascii_blocks};

}  // namespace str_slice_internal
#endif
