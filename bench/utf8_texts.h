// The texts the character benchmarks slice: ASCII, accented Latin, mixed
// (Latin with accents, CJK, emoji) and CJK, each exactly `bytes` long and made
// of whole characters.
#ifndef UTF8_TEXTS_H
#define UTF8_TEXTS_H

#include <cstddef>
#include <cstdint>

enum class Script { ascii, latin, mixed, cjk };

const char *script_name(Script script);

struct Utf8Text {
    const char *bytes;  // NUL-terminated
    size_t size;        // bytes before the NUL
    int64_t chars;      // characters
};

// Whether a byte is the first of a character, not a continuation byte.
inline bool starts_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
}

// Made once per script and size, then kept.
Utf8Text utf8_text(Script script, size_t bytes);

#endif
