// AVX2: 64-byte blocks as two 32-byte vectors, checked by the lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <immintrin.h>

#include "../utf8_walk.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace avx2 {

#define STR_SLICE_KERNEL_TARGET __attribute__((target("avx2,popcnt")))

struct Block {
    __m256i low;
    __m256i high;
};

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
    const __m256i cr = _mm256_set1_epi8(0x0D);
    const __m256i crs =
        _mm256_or_si256(_mm256_cmpeq_epi8(x.low, cr), _mm256_cmpeq_epi8(x.high, cr));
    return _mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(x.low, x.high), crs)) == 0;
}

STR_SLICE_KERNEL_TARGET inline unsigned continuations(const Block &x) {
    // Signed, 80 to BF are the bytes below C0.
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    const auto low = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(c0, x.low)));
    const auto high = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(c0, x.high)));
    return static_cast<unsigned>(__builtin_popcount(low) + __builtin_popcount(high));
}

STR_SLICE_KERNEL_TARGET inline __m256i table(const unsigned char (&entries)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(entries)));
}

// The error classes of the 32 bytes at p, zero where they are right.
STR_SLICE_KERNEL_TARGET inline __m256i errors(const unsigned char *p, __m256i x) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i before1 = load32(p - 1);
    const __m256i previous_high = _mm256_shuffle_epi8(
        table(lookup::kPreviousHigh), _mm256_and_si256(_mm256_srli_epi16(before1, 4), nibble));
    const __m256i previous_low =
        _mm256_shuffle_epi8(table(lookup::kPreviousLow), _mm256_and_si256(before1, nibble));
    const __m256i high = _mm256_shuffle_epi8(table(lookup::kHigh),
                                             _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
    const __m256i classes = _mm256_and_si256(_mm256_and_si256(previous_high, previous_low), high);
    const __m256i third = _mm256_subs_epu8(load32(p - 2), _mm256_set1_epi8(lookup::kThirdByteBias));
    const __m256i fourth =
        _mm256_subs_epu8(load32(p - 3), _mm256_set1_epi8(lookup::kFourthByteBias));
    const __m256i wanted =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(classes, wanted);
}

STR_SLICE_KERNEL_TARGET inline bool ill_formed(const unsigned char *p, const Block &x) {
    const __m256i wrong = _mm256_or_si256(errors(p, x.low), errors(p + 32, x.high));
    return _mm256_testz_si256(wrong, wrong) == 0;
}

#include "block_walk.inc"

#undef STR_SLICE_KERNEL_TARGET

}  // namespace avx2
}  // namespace

const Utf8Kernel kAvx2Kernel = {"avx2", avx2::forward_blocks, avx2::backward_blocks,
                                avx2::plain_ascii_blocks};

}  // namespace str_slice_internal
#endif
