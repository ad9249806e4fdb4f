// What the emoji blocks of every kernel go by: the bytes of the characters
// they take after their leads, and the rows of emoji's block (F0 9F) where
// the regional indicators and the skin tones lie. Internal; not installed.
#ifndef EMOJI_ROWS_H
#define EMOJI_ROWS_H

#include <cstdint>

#include "../grapheme_properties.h"

namespace str_slice_internal {

// The third and fourth bytes of F0 9F characters, as a block holds them.
constexpr uint8_t third_byte(uint32_t cp) {
    return static_cast<uint8_t>(0x80U | (cp >> 6 & 0x3FU));
}
constexpr uint8_t fourth_byte(uint32_t cp) {
    return static_cast<uint8_t>(0x80U | (cp & 0x3FU));
}
// Each range ends its row of 64, so a third byte and a least fourth say it.
static_assert(third_byte(kGraphemeFlagFirst) == third_byte(kGraphemeFlagLast) &&
                  (kGraphemeFlagLast & 0x3FU) == 0x3FU,
              "the regional indicators must end their row");
static_assert(third_byte(kGraphemeSkinToneFirst) == third_byte(kGraphemeSkinToneLast) &&
                  (kGraphemeSkinToneLast & 0x3FU) == 0x3FU,
              "the skin tones must end their row");

alignas(16) constexpr uint8_t kEmojiSecond[16] = {0x9F, 0, 0x80, 0, 0, 0, 0, 0,
                                                  0,    0, 0,    0, 0, 0, 0, 0xB8};
alignas(16) constexpr uint8_t kEmojiThird[16] = {0, 0, 0x8D, 0, 0, 0, 0, 0,
                                                 0, 0, 0,    0, 0, 0, 0, 0x8F};

// By a third byte's low six bits, the fourth byte where the regional
// indicators or the skin tones begin in its row; C0 elsewhere. The two rows
// differ in bit 3.
constexpr uint8_t kSkinToneRowBit = 0x08;
static_assert((third_byte(kGraphemeSkinToneFirst) & kSkinToneRowBit) != 0 &&
                  (third_byte(kGraphemeFlagFirst) & kSkinToneRowBit) == 0,
              "the rows must differ in kSkinToneRowBit");
struct RangedRows {
    alignas(64) uint8_t first[64];
};
constexpr RangedRows ranged_rows() {
    RangedRows r{};
    for (uint8_t &b : r.first) {
        b = 0xC0;
    }
    r.first[third_byte(kGraphemeFlagFirst) & 0x3F] = fourth_byte(kGraphemeFlagFirst);
    r.first[third_byte(kGraphemeSkinToneFirst) & 0x3F] = fourth_byte(kGraphemeSkinToneFirst);
    return r;
}
constexpr RangedRows kEmojiRanged = ranged_rows();

}  // namespace str_slice_internal

#endif
