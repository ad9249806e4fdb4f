// The three 16-entry tables of the lookup-table UTF-8 check (Keiser and
// Lemire, "Validating UTF-8 in less than one instruction per byte", 2021).
// Each byte pair (previous byte, byte) is looked up by the previous byte's
// high nibble, its low nibble and the byte's high nibble; each table gives
// the error classes the pair may be in, and a pair is in a class when all
// three agree. The one class that may be right, two continuation bytes in a
// row, is told apart afterwards by the bytes two and three back.
#ifndef UTF8_LOOKUP_TABLES_H
#define UTF8_LOOKUP_TABLES_H

namespace str_slice_internal {
namespace lookup {

constexpr unsigned char kTooShort = 1U << 0;      // a lead, then no continuation
constexpr unsigned char kTooLong = 1U << 1;       // ASCII, then a continuation
constexpr unsigned char kOverlong3 = 1U << 2;     // E0, then 80 to 9F
constexpr unsigned char kTooLarge = 1U << 3;      // F4, then 90 to BF; F5 to FF, then 80 to BF
constexpr unsigned char kSurrogate = 1U << 4;     // ED, then A0 to BF
constexpr unsigned char kOverlong2 = 1U << 5;     // C0 or C1, then a continuation
constexpr unsigned char kTooLarge1000 = 1U << 6;  // F5 to FF, then 80 to 8F
constexpr unsigned char kOverlong4 = 1U << 6;     // F0, then 80 to 8F
constexpr unsigned char kTwoConts = 1U << 7;      // a continuation, then another
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoConts;

// By the previous byte's high nibble.
alignas(16) constexpr unsigned char kPreviousHigh[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};

// By the previous byte's low nibble.
alignas(16) constexpr unsigned char kPreviousLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};

// By the byte's own high nibble.
alignas(16) constexpr unsigned char kHigh[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};

// A byte two back at or above E0, or three back at or above F0, wants this
// byte to be a continuation after a continuation: subtracted with saturation,
// these leave 80 or more exactly there.
constexpr unsigned char kThirdByteBias = 0xE0 - 0x80;
constexpr unsigned char kFourthByteBias = 0xF0 - 0x80;

}  // namespace lookup
}  // namespace str_slice_internal

#endif
