// Walking UTF-8 text a character at a time, accepting well-formed characters
// alone (the Unicode Standard's definition: shortest form, no surrogates,
// nothing above U+10FFFF, nothing truncated). Each walk reads the characters it
// passes and no other byte. Internal; not installed.
#ifndef UTF8_WALK_H
#define UTF8_WALK_H

#include <cstdint>

namespace str_slice_internal {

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

}  // namespace str_slice_internal

#endif
