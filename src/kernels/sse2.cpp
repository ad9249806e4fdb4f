// SSE2, which every x86-64 CPU has: 64-byte blocks as four 16-byte vectors.
// SSE2 has no byte shuffle for the lookup tables, so a byte is checked by
// comparisons against the three before it.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <emmintrin.h>

#include "../utf8_walk.h"

namespace str_slice_internal {
namespace {
namespace sse2 {

#define STR_SLICE_KERNEL_TARGET __attribute__((target("sse2")))

struct Block {
    __m128i v[4];
};

STR_SLICE_KERNEL_TARGET inline __m128i load16(const unsigned char *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

STR_SLICE_KERNEL_TARGET inline Block load_block(const unsigned char *p) {
    return {{load16(p), load16(p + 16), load16(p + 32), load16(p + 48)}};
}

STR_SLICE_KERNEL_TARGET inline bool all_ascii(const Block &x) {
    const __m128i any = _mm_or_si128(_mm_or_si128(x.v[0], x.v[1]), _mm_or_si128(x.v[2], x.v[3]));
    return _mm_movemask_epi8(any) == 0;
}

STR_SLICE_KERNEL_TARGET inline bool plain_ascii(const Block &x) {
    // A CR compares to all ones, whose high bit the mask takes like a high byte's.
    const __m128i cr = _mm_set1_epi8(0x0D);
    const __m128i any = _mm_or_si128(_mm_or_si128(x.v[0], x.v[1]), _mm_or_si128(x.v[2], x.v[3]));
    const __m128i crs =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x.v[0], cr), _mm_cmpeq_epi8(x.v[1], cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(x.v[2], cr), _mm_cmpeq_epi8(x.v[3], cr)));
    return _mm_movemask_epi8(_mm_or_si128(any, crs)) == 0;
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x) {
    // Signed, 80 to BF are the bytes below C0; each such lane becomes 1 and
    // the lanes are summed by the sum of absolute differences from zero.
    const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i one = _mm_set1_epi8(1);
    __m128i lanes = _mm_setzero_si128();
    for (const __m128i &v : x.v) {
        lanes = _mm_add_epi8(lanes, _mm_and_si128(_mm_cmplt_epi8(v, c0), one));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_cvtsi128_si32(sums) +
                                 _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

// Lanes where b >= bound, unsigned.
STR_SLICE_KERNEL_TARGET inline __m128i at_least(__m128i b, unsigned char bound) {
    return _mm_cmpeq_epi8(_mm_max_epu8(b, _mm_set1_epi8(static_cast<char>(bound))), b);
}

// Lanes where b <= bound, unsigned.
STR_SLICE_KERNEL_TARGET inline __m128i at_most(__m128i b, unsigned char bound) {
    return _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(static_cast<char>(bound))), b);
}

STR_SLICE_KERNEL_TARGET inline __m128i equal(__m128i b, unsigned char value) {
    return _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(value)));
}

// The wrong bytes of the 16 at p, as lanes of FF.
STR_SLICE_KERNEL_TARGET inline __m128i wrong16(const unsigned char *p, __m128i x) {
    const __m128i before1 = load16(p - 1);
    const __m128i wanted =
        _mm_or_si128(_mm_or_si128(at_least(before1, 0xC0), at_least(load16(p - 2), 0xE0)),
                     at_least(load16(p - 3), 0xF0));
    const __m128i continuation = _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(0xC0)));
    const __m128i no_lead =
        _mm_or_si128(_mm_or_si128(equal(x, 0xC0), equal(x, 0xC1)), at_least(x, 0xF5));
    const __m128i second_out_of_range = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(equal(before1, 0xE0), at_most(x, 0x9F)),     // overlong
                     _mm_and_si128(equal(before1, 0xED), at_least(x, 0xA0))),   // surrogate
        _mm_or_si128(_mm_and_si128(equal(before1, 0xF0), at_most(x, 0x8F)),     // overlong
                     _mm_and_si128(equal(before1, 0xF4), at_least(x, 0x90))));  // too large
    return _mm_or_si128(_mm_or_si128(_mm_xor_si128(wanted, continuation), no_lead),
                        second_out_of_range);
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x) {
    const __m128i wrong =
        _mm_or_si128(_mm_or_si128(wrong16(p, x.v[0]), wrong16(p + 16, x.v[1])),
                     _mm_or_si128(wrong16(p + 32, x.v[2]), wrong16(p + 48, x.v[3])));
    return _mm_movemask_epi8(wrong) != 0;
}

#include "block_walk.inc"

#undef STR_SLICE_KERNEL_TARGET

}  // namespace sse2
}  // namespace

const Utf8Kernel kSse2Kernel = {"sse2",
                                sse2::forward_blocks,
                                sse2::backward_blocks,
                                sse2::plain_ascii_blocks,
                                no_plain_forward,
                                no_plain_backward,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};

}  // namespace str_slice_internal
#endif
