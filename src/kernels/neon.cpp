// NEON, which every AArch64 CPU has: 64-byte blocks as four 16-byte vectors,
// checked by the lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_NEON_KERNEL)
#include <arm_neon.h>

#include "../utf8_walk.h"
#include "lookup_tables.h"

namespace str_slice_internal {
namespace {
namespace neon {

#define STR_SLICE_KERNEL_TARGET

struct Block {
    uint8x16_t v[4];
};

inline Block load_block(const unsigned char *p) {
    return {{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
}

inline bool all_ascii(const Block &x) {
    const uint8x16_t any = vorrq_u8(vorrq_u8(x.v[0], x.v[1]), vorrq_u8(x.v[2], x.v[3]));
    return vmaxvq_u8(any) < 0x80U;
}

inline bool plain_ascii(const Block &x) {
    // A CR compares to all ones, above any ASCII byte.
    const uint8x16_t cr = vdupq_n_u8(0x0D);
    uint8x16_t any = vdupq_n_u8(0);
    for (const uint8x16_t &v : x.v) {
        any = vorrq_u8(any, vorrq_u8(v, vceqq_u8(v, cr)));
    }
    return vmaxvq_u8(any) < 0x80U;
}

inline unsigned continuations(const Block &x) {
    // 80 to BF are the bytes below C0 taken as signed; each such lane adds one.
    const int8x16_t c0 = vdupq_n_s8(static_cast<int8_t>(0xC0));
    uint8x16_t lanes = vdupq_n_u8(0);
    for (const uint8x16_t &v : x.v) {
        lanes = vsubq_u8(lanes, vcltq_s8(vreinterpretq_s8_u8(v), c0));
    }
    return vaddvq_u8(lanes);
}

// The error classes of the 16 bytes at p, zero where they are right.
inline uint8x16_t errors(const unsigned char *p, uint8x16_t x) {
    const uint8x16_t before1 = vld1q_u8(p - 1);
    const uint8x16_t previous_high =
        vqtbl1q_u8(vld1q_u8(lookup::kPreviousHigh), vshrq_n_u8(before1, 4));
    const uint8x16_t previous_low =
        vqtbl1q_u8(vld1q_u8(lookup::kPreviousLow), vandq_u8(before1, vdupq_n_u8(0x0F)));
    const uint8x16_t high = vqtbl1q_u8(vld1q_u8(lookup::kHigh), vshrq_n_u8(x, 4));
    const uint8x16_t classes = vandq_u8(vandq_u8(previous_high, previous_low), high);
    const uint8x16_t third = vqsubq_u8(vld1q_u8(p - 2), vdupq_n_u8(lookup::kThirdByteBias));
    const uint8x16_t fourth = vqsubq_u8(vld1q_u8(p - 3), vdupq_n_u8(lookup::kFourthByteBias));
    const uint8x16_t wanted = vandq_u8(vorrq_u8(third, fourth), vdupq_n_u8(0x80));
    return veorq_u8(classes, wanted);
}

inline bool ill_formed(const unsigned char *p, const Block &x) {
    const uint8x16_t wrong = vorrq_u8(vorrq_u8(errors(p, x.v[0]), errors(p + 16, x.v[1])),
                                      vorrq_u8(errors(p + 32, x.v[2]), errors(p + 48, x.v[3])));
    return vmaxvq_u8(wrong) != 0;
}

#include "block_walk.inc"

#undef STR_SLICE_KERNEL_TARGET

}  // namespace neon
}  // namespace

const Utf8Kernel kNeonKernel = {
    "neon",           neon::forward_blocks, neon::backward_blocks, neon::plain_ascii_blocks,
    no_plain_forward, no_plain_backward};

}  // namespace str_slice_internal
#endif
