// NEON, which every AArch64 CPU has: 64-byte blocks as four 16-byte vectors,
// checked by the lookup tables.
#include "utf8_kernels.h"

#if defined(STR_SLICE_NEON_KERNEL)
#include <arm_neon.h>

#include "../grapheme_properties.h"
#include "../utf8_walk.h"
#include "bit_runs.h"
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

// All ones where x lies in [first, first + span].
inline uint8x16_t in_range(uint8x16_t x, uint8x16_t first, uint8x16_t span) {
    return vcleq_u8(vsubq_u8(x, first), span);
}

inline uint8x16_t lookup16(const uint8_t *entries, uint8x16_t index) {
    return vqtbl1q_u8(vld1q_u8(entries), index);
}

inline uint8x16_t lookup32(const uint8_t *entries, uint8x16_t index) {
    const uint8x16x2_t table = {{vld1q_u8(entries), vld1q_u8(entries + 16)}};
    return vqtbl2q_u8(table, index);
}

inline uint8x16_t three_byte_lead(uint8x16_t b) {
    return vceqq_u8(vandq_u8(b, vdupq_n_u8(0xF0)), vdupq_n_u8(0xE0));
}

// All ones at ASCII controls.
inline uint8x16_t controls(uint8x16_t b) {
    return vorrq_u8(vcltq_u8(b, vdupq_n_u8(0x20)), vceqq_u8(b, vdupq_n_u8(0x7F)));
}

// Nonzero where the byte before a byte of the 16 at p is a lead some of whose
// characters are not plain, a CR or a four-byte lead.
inline uint8x16_t partial_leads(const unsigned char *p) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const uint8x16_t before = vld1q_u8(p - 1);
    return vandq_u8(lookup16(t.partial_high, vshrq_n_u8(before, 4)),
                    lookup16(t.partial_low, vandq_u8(before, vdupq_n_u8(0x0F))));
}

// The bytes of the 16 at p that make a two- or three-byte character that is
// not plain, and in `marks` those that end a mark kGraphemePlainLeads names as
// joining, counted apart.
inline uint8x16_t not_plain(const unsigned char *p, uint8x16_t x, uint8x16_t &marks) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    const uint8x16_t before = vld1q_u8(p - 1);
    const uint8x16_t low = vandq_u8(before, vdupq_n_u8(0x0F));
    const uint8x16_t two = vceqq_u8(vandq_u8(before, vdupq_n_u8(0xE0)), vdupq_n_u8(0xC0));
    const uint8x16_t index = vandq_u8(before, vdupq_n_u8(0x1F));
    const uint8x16_t skipped =
        vorrq_u8(in_range(x, lookup32(t.two_first[0], index), lookup32(t.two_span[0], index)),
                 in_range(x, lookup32(t.two_first[1], index), lookup32(t.two_span[1], index)));
    const uint8x16_t out_two = vandq_u8(two, skipped);
    const uint8x16_t marks_two = vandq_u8(out_two, lookup32(t.two_joins, index));
    const uint8x16_t three = three_byte_lead(before);
    const uint8x16_t rows = vandq_u8(three, vorrq_u8(vceqq_u8(x, lookup16(t.three_row[0], low)),
                                                     vceqq_u8(x, lookup16(t.three_row[1], low))));
    const uint8x16_t kept = vorrq_u8(
        rows,
        vorrq_u8(in_range(x, lookup16(t.three_first[0], low), lookup16(t.three_span[0], low)),
                 in_range(x, lookup16(t.three_first[1], low), lookup16(t.three_span[1], low))));
    const uint8x16_t before2 = vld1q_u8(p - 2);
    const uint8x16_t low2 = vandq_u8(before2, vdupq_n_u8(0x0F));
    const uint8x16_t lead2 = three_byte_lead(before2);
    const uint8x16_t row_a = vandq_u8(lead2, vceqq_u8(before, lookup16(t.three_row[0], low2)));
    const uint8x16_t row_b = vandq_u8(lead2, vceqq_u8(before, lookup16(t.three_row[1], low2)));
    const uint8x16_t out_a = vandq_u8(
        row_a,
        vorrq_u8(in_range(x, lookup16(t.row_first[0], low2), lookup16(t.row_span[0], low2)),
                 in_range(x, lookup16(t.row_first[1], low2), lookup16(t.row_span[1], low2))));
    const uint8x16_t out_b =
        vandq_u8(row_b, in_range(x, lookup16(t.row_first[2], low2), lookup16(t.row_span[2], low2)));
    const uint8x16_t marks_three = vorrq_u8(vandq_u8(out_a, lookup16(t.row_joins[0], low2)),
                                            vandq_u8(out_b, lookup16(t.row_joins[1], low2)));
    // The byte before a mark's lead, two back from a two-byte mark's last
    // byte, three from a three-byte one's: an ASCII control there makes the
    // mark begin a cluster (GB4).
    marks = vorrq_u8(vbicq_u8(marks_two, controls(vld1q_u8(p - 2))),
                     vbicq_u8(marks_three, controls(vld1q_u8(p - 3))));
    const uint8x16_t out = vorrq_u8(vorrq_u8(out_two, out_a), out_b);
    return vorrq_u8(vbicq_u8(three, kept), vbicq_u8(out, vorrq_u8(marks_two, marks_three)));
}

// Bit k & 7 at entry k: each lane's weight in its eight, and a bit by its
// number.
alignas(16) constexpr uint8_t kBitOf[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};

// A bit for each lane of v that is all ones, the first lowest.
inline uint64_t lane_bits(uint8x16_t v) {
    const uint8x16_t weighted = vandq_u8(v, vld1q_u8(kBitOf));
    return vaddv_u8(vget_low_u8(weighted)) | uint64_t{vaddv_u8(vget_high_u8(weighted))} << 8;
}

// See avx2.cpp's plain_joined. The whole block is looked at once a lead
// somewhere in it needs it: a character's third byte may lie in the next 16
// bytes, and a row's second byte may end the block before.
inline bool plain_joined(const unsigned char *p, const Block &x, uint64_t &joined) {
    const GraphemePlainLeads &t = kGraphemePlainLeads;
    joined = 0;
    const unsigned char lead = p[-2];
    const bool row_before = (lead & 0xF0U) == 0xE0U && (p[-1] == t.three_row[0][lead & 0x0FU] ||
                                                        p[-1] == t.three_row[1][lead & 0x0FU]);
    uint8x16_t partial = vdupq_n_u8(0);
    for (unsigned i = 0; i < 4; i++) {
        partial = vorrq_u8(partial, partial_leads(p + 16 * i));
    }
    if (vmaxvq_u8(partial) == 0 && !row_before) {
        return true;
    }
    if (vmaxvq_u8(vandq_u8(partial, vdupq_n_u8(8 | 16))) != 0) {
        return false;  // a CR or a four-byte lead
    }
    uint8x16_t marks[4];
    uint8x16_t bad = vdupq_n_u8(0);
    for (unsigned i = 0; i < 4; i++) {
        bad = vorrq_u8(bad, not_plain(p + 16 * i, x.v[i], marks[i]));
    }
    if (vmaxvq_u8(bad) != 0) {
        return false;
    }
    if (vmaxvq_u8(vorrq_u8(vorrq_u8(marks[0], marks[1]), vorrq_u8(marks[2], marks[3]))) != 0) {
        joined = lane_bits(marks[0]) | lane_bits(marks[1]) << 16 | lane_bits(marks[2]) << 32 |
                 lane_bits(marks[3]) << 48;
    }
    return true;
}

#define STR_SLICE_KERNEL_PLAIN 1
#include "block_walk.inc"
#undef STR_SLICE_KERNEL_PLAIN

// A bit for each byte of a block whose lane in `lanes` is all ones, in the
// block's order: the lanes weighted by their place in each eight, then added
// pairwise down to a byte each eight.
inline uint64_t block_bits(const uint8x16_t (&lanes)[4]) {
    const uint8x16_t w = vld1q_u8(kBitOf);
    const uint8x16_t low = vpaddq_u8(vandq_u8(lanes[0], w), vandq_u8(lanes[1], w));
    const uint8x16_t high = vpaddq_u8(vandq_u8(lanes[2], w), vandq_u8(lanes[3], w));
    const uint8x16_t pairs = vpaddq_u8(low, high);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(pairs, pairs)), 0);
}

// The row of kGraphemeIndicBits a walk over Indic blocks goes by (see
// avx2.cpp's).
struct IndicRow {
    uint8x16_t second;
    uint8x16_t bits[kGraphemeIndicBitCount];
    bool chosen;
};

inline Block next_bytes(const Block &x) {
    return {{vextq_u8(x.v[0], x.v[1], 1), vextq_u8(x.v[1], x.v[2], 1), vextq_u8(x.v[2], x.v[3], 1),
             vextq_u8(x.v[3], vdupq_n_u8(0), 1)}};
}

struct IndicBytes;
struct IndicMasks;
inline IndicBytes indic_bytes(const Block &x);
inline bool indic_masks(IndicRow &row, uint64_t e0, unsigned first_second, const Block &second,
                        const Block &third, IndicMasks &m);

#include "indic_blocks.inc"

inline IndicBytes indic_bytes(const Block &x) {
    uint8x16_t ascii[4];
    uint8x16_t continuation[4];
    uint8x16_t e0[4];
    uint8x16_t cr[4];
    uint8x16_t control[4];
    for (unsigned k = 0; k < 4; k++) {
        const uint8x16_t v = x.v[k];
        ascii[k] = vcltq_u8(v, vdupq_n_u8(0x80));
        continuation[k] = vceqq_u8(vandq_u8(v, vdupq_n_u8(0xC0)), vdupq_n_u8(0x80));
        e0[k] = vceqq_u8(v, vdupq_n_u8(0xE0));
        cr[k] = vceqq_u8(v, vdupq_n_u8(0x0D));
        control[k] = controls(v);
    }
    IndicBytes b{};
    b.ascii = block_bits(ascii);
    b.leads = ~block_bits(continuation);
    b.e0 = block_bits(e0);
    b.cr = block_bits(cr);
    b.controls = block_bits(control);
    return b;
}

inline bool indic_masks(IndicRow &row, uint64_t e0, unsigned first_second, const Block &second,
                        const Block &third, IndicMasks &m) {
    if (!row.chosen) {
        const uint8_t(*bits)[16] = indic_row_bits(first_second);
        if (bits == nullptr) {
            return false;
        }
        row.second = vdupq_n_u8(static_cast<uint8_t>(first_second & 0xFEU));
        for (unsigned c = 0; c < kGraphemeIndicBitCount; c++) {
            row.bits[c] = vld1q_u8(bits[c]);
        }
        row.chosen = true;
    }
    const uint8x16_t bit_of = vld1q_u8(kBitOf);
    uint8x16_t in_row[4];
    uint8x16_t classes[kGraphemeIndicBitCount][4];
    for (unsigned k = 0; k < 4; k++) {
        const uint8x16_t s = second.v[k];
        const uint8x16_t t = third.v[k];
        in_row[k] = vceqq_u8(vandq_u8(s, vdupq_n_u8(0xFE)), row.second);
        // Byte (second & 1) << 3 | (third >> 3 & 7) of a bitmap, bit third & 7.
        const uint8x16_t index = vorrq_u8(vandq_u8(vshlq_n_u8(s, 3), vdupq_n_u8(8)),
                                          vandq_u8(vshrq_n_u8(t, 3), vdupq_n_u8(7)));
        const uint8x16_t bit = vqtbl1q_u8(bit_of, vandq_u8(t, vdupq_n_u8(7)));
        for (unsigned c = 0; c < kGraphemeIndicBitCount; c++) {
            classes[c][k] = vtstq_u8(vqtbl1q_u8(row.bits[c], index), bit);
        }
    }
    if ((e0 & ~block_bits(in_row)) != 0) {
        return false;  // not all in the row
    }
    return indic_classes(e0 & block_bits(classes[0]), e0 & block_bits(classes[1]),
                         e0 & block_bits(classes[2]), m);
}

#undef STR_SLICE_KERNEL_TARGET

}  // namespace neon
}  // namespace

const Utf8Kernel kNeonKernel = {"neon",
                                neon::forward_blocks,
                                neon::backward_blocks,
                                neon::plain_ascii_blocks,
                                neon::plain_forward_blocks,
                                neon::plain_backward_blocks,
                                neon::indic_forward_blocks,
                                neon::indic_backward_blocks,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};

}  // namespace str_slice_internal
#endif
