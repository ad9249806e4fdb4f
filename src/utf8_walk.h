// Walking UTF-8 text a character at a time, accepting well-formed characters
// alone (the Unicode Standard's definition: shortest form, no surrogates,
// nothing above U+10FFFF, nothing truncated). Each walk reads the characters it
// passes and no other byte. Internal; not installed.
#ifndef UTF8_WALK_H
#define UTF8_WALK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// A hot function that starts a cache line, so that where its loops fall
// does not move with code elsewhere in the binary, which took some short
// walks a quarter longer or shorter.
#if defined(__GNUC__)
#define STR_SLICE_LINE_ALIGNED __attribute__((aligned(64)))
#else
#define STR_SLICE_LINE_ALIGNED
#endif

namespace str_slice_internal {

// Decoding one character, shared by every walk; inline, as the walks call it
// once a character.
namespace utf8_detail {

inline bool is_continuation(unsigned char b) {
    return (b & 0xC0U) == 0x80U;
}

// How many bytes a character starting with `b` has: 1 to 4, or 0 when no
// well-formed character starts so (continuation bytes, C0, C1, F5 to FF).
inline unsigned announced_length(unsigned char b) {
    if (b < 0x80U) {
        return 1;
    }
    if (b < 0xC2U) {
        return 0;
    }
    if (b < 0xE0U) {
        return 2;
    }
    if (b < 0xF0U) {
        return 3;
    }
    return b < 0xF5U ? 4 : 0;
}

// Whether the `length` bytes at p, whose lead announced that length, are one
// well-formed character. The second byte's range rules out overlong forms
// (E0, F0), surrogates (ED) and code points above U+10FFFF (F4). Bytes are
// read in order and the first wrong one ends the test, so a NUL ends it too.
inline bool well_formed(const unsigned char *p, unsigned length) {
    switch (length) {
        case 1:
            return true;
        case 2:
            return is_continuation(p[1]);
        case 3: {
            const unsigned low = p[0] == 0xE0U ? 0xA0U : 0x80U;
            const unsigned high = p[0] == 0xEDU ? 0x9FU : 0xBFU;
            return p[1] >= low && p[1] <= high && is_continuation(p[2]);
        }
        default: {
            const unsigned low = p[0] == 0xF0U ? 0x90U : 0x80U;
            const unsigned high = p[0] == 0xF4U ? 0x8FU : 0xBFU;
            return p[1] >= low && p[1] <= high && is_continuation(p[2]) && is_continuation(p[3]);
        }
    }
}

// Four bytes as one number, the first byte highest. One load where the
// compiler says the byte order, so that it is not assembled anew from bytes
// already loaded one at a time.
inline uint32_t first_byte_highest(const char *p) {
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && defined(__ORDER_BIG_ENDIAN__)
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
#else
    const auto *at = reinterpret_cast<const unsigned char *>(p);
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
#endif
}

// Whether two or more of the eight bytes at p are leads of three or four
// bytes (E0 and up): a sample that says text is CJK, Hangul, emoji or of
// most of South Asia's scripts, whose characters are too few in a window of
// bytes to pay for it.
inline bool long_characters_at(const char *p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const uint64_t leads = word & word << 1 & word << 2 & 0x8080808080808080U;
    return (leads & (leads - 1)) != 0;
}

}  // namespace utf8_detail

// The character starting at p, with at most `available` bytes readable there:
// its length (1 to 4) with its code point in cp, or 0 when it is ill-formed or
// runs past them. On a NUL-terminated string `available` may be SIZE_MAX: the
// bytes are checked in order, and a NUL is no continuation byte.
inline unsigned utf8_decode(const char *p, size_t available, uint32_t &cp) {
    const auto *at = reinterpret_cast<const unsigned char *>(p);
    const unsigned length = utf8_detail::announced_length(at[0]);
    if (length == 0 || available < length) {
        return 0;
    }
    // Validation and assembly in one pass over the bytes, in order.
    const unsigned lead = at[0];
    switch (length) {
        case 1:
            cp = lead;
            return 1;
        case 2:
            if (!utf8_detail::is_continuation(at[1])) {
                return 0;
            }
            cp = (lead & 0x1FU) << 6 | (at[1] & 0x3FU);
            return 2;
        case 3: {
            const unsigned low = lead == 0xE0U ? 0xA0U : 0x80U;
            const unsigned high = lead == 0xEDU ? 0x9FU : 0xBFU;
            if (at[1] < low || at[1] > high || !utf8_detail::is_continuation(at[2])) {
                return 0;
            }
            cp = (lead & 0x0FU) << 12 | (at[1] & 0x3FU) << 6 | (at[2] & 0x3FU);
            return 3;
        }
        default: {
            const unsigned low = lead == 0xF0U ? 0x90U : 0x80U;
            const unsigned high = lead == 0xF4U ? 0x8FU : 0xBFU;
            if (at[1] < low || at[1] > high || !utf8_detail::is_continuation(at[2]) ||
                !utf8_detail::is_continuation(at[3])) {
                return 0;
            }
            cp = (lead & 0x07U) << 18 | (at[1] & 0x3FU) << 12 | (at[2] & 0x3FU) << 6 |
                 (at[3] & 0x3FU);
            return 4;
        }
    }
}

// The character that begins the four bytes v, first byte highest: its length
// (two to four) with its code point in cp, or 0 for ASCII and for ill-formed
// bytes (which utf8_decode tells apart).
inline unsigned utf8_decode_wide(uint32_t v, uint32_t &cp) {
    if (v >= 0xF0000000U) {
        // F0 needs a second byte from 90, F4 one up to 8F; F5 and above are
        // past the range.
        if ((v & 0xC0C0C0U) != 0x808080U || (v >> 16) - 0xF090U > 0xF48FU - 0xF090U) {
            return 0;
        }
        // The four six-bit groups joined in pairs, then the pairs.
        const uint32_t pairs = (v & 0x3F003FU) | (v >> 2 & 0x1C00FC0U);
        cp = (pairs & 0xFFFU) | (pairs >> 4 & 0x1FF000U);
        return 4;
    }
    if (v >= 0xE0000000U) {
        const uint32_t c = (v >> 12 & 0xF000U) | (v >> 10 & 0xFC0U) | (v >> 8 & 0x3FU);
        if ((v & 0xC0C000U) != 0x808000U || c < 0x800U || (c & 0xF800U) == 0xD800U) {
            return 0;
        }
        cp = c;
        return 3;
    }
    if (v >= 0xC2000000U && (v & 0xC00000U) == 0x800000U) {
        cp = (v >> 18 & 0x7C0U) | (v >> 16 & 0x3FU);
        return 2;
    }
    return 0;
}

// The same for the character at p, where four bytes may be read there, from
// one load on either byte order.
inline unsigned utf8_decode_wide(const char *p, uint32_t &cp) {
    return utf8_decode_wide(utf8_detail::first_byte_highest(p), cp);
}

// The character ending right before p, reading nothing before first: its
// length with its code point in cp, or 0 when it is ill-formed or begins
// before first.
inline unsigned utf8_decode_before(const char *first, const char *p, uint32_t &cp) {
    const char *lead = p;
    do {
        if (lead == first || p - lead == 4) {
            return 0;
        }
        --lead;
    } while (utf8_detail::is_continuation(static_cast<unsigned char>(*lead)));
    const auto length = static_cast<size_t>(p - lead);
    return utf8_decode(lead, length, cp) == length ? static_cast<unsigned>(length) : 0;
}

// The position n characters on from p, reading nothing at or past limit; nullptr
// when a character is ill-formed or the bytes run out first.
const char *utf8_forward(const char *p, uint64_t n, const char *limit);

// The same on a NUL-terminated string of unknown length: nothing past the n-th
// character's last byte is read, not even the terminator.
const char *utf8_forward_terminated(const char *p, uint64_t n);

// The position n characters back from p, reading nothing before first; nullptr
// when a character is ill-formed or first comes before the n-th.
const char *utf8_backward(const char *first, const char *p, uint64_t n);

// Whether [from, to) is nothing but whole, well-formed characters.
bool utf8_whole(const char *from, const char *to);

// The end of the longest run of whole characters from p holding at most
// `units` characters and `bytes` bytes, in a text that ends at `end` (not
// read). It reads the characters it takes and, where the byte budget stops
// it, the lead of the next one, whose announced length says it does not fit;
// nothing at or past the budget's end. nullptr when a character it examines
// is ill-formed, or fits the budget but is cut short by the text's end.
const char *utf8_head(const char *p, const char *end, uint64_t units, uint64_t bytes);

// The same on a NUL-terminated string, measured no further than it reads.
const char *utf8_head_terminated(const char *p, uint64_t units, uint64_t bytes);

// The start of the longest run of whole characters ending at p holding at
// most `units` characters and `bytes` bytes, reading nothing before first
// nor before the budget's start: where the budget stops it, only the
// continuation bytes stepped over to find that the next character starts
// before it. nullptr when a character it examines is ill-formed.
const char *utf8_tail(const char *first, const char *p, uint64_t units, uint64_t bytes);

// How many characters [from, to) holds; false when it is not all whole,
// well-formed characters.
bool utf8_count(const char *from, const char *to, uint64_t &count);

// The length of the longest prefix of [from, to) that is whole, well-formed
// characters: to - from when all of it is, else the offset of the first byte
// of the first ill-formed or cut-short sequence.
size_t utf8_valid_prefix(const char *from, const char *to);

}  // namespace str_slice_internal

#endif
