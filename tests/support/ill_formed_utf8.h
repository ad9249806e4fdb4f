// Ill-formed UTF-8, one way of going wrong a row: overlong forms, surrogates,
// code points above U+10FFFF, bytes no character starts with, lone
// continuation bytes and truncated sequences. Each row is bad from its first
// byte to its last, so that it counts as one character on either side.
#ifndef ILL_FORMED_UTF8_H
#define ILL_FORMED_UTF8_H

#include <ostream>
#include <string>

struct IllFormed {
    const char *name;
    std::string bad;
};

inline const IllFormed kIllFormed[] = {
    {"overlong_two_byte_slash", "\xc0\xaf"},
    {"overlong_c1", "\xc1\xbf"},
    {"overlong_three_byte", "\xe0\x80\xaf"},
    {"overlong_three_byte_edge", "\xe0\x9f\xbf"},
    {"overlong_three_byte_letter", "\xe0\x84\x80"},  // U+0100 Ā spelt long
    {"overlong_four_byte", "\xf0\x8f\xbf\xbf"},
    {"surrogate_high", "\xed\xa0\x80"},
    {"surrogate_low", "\xed\xbf\xbf"},
    {"above_10ffff", "\xf4\x90\x80\x80"},
    {"lead_f5", "\xf5\x80\x80\x80"},
    {"lead_ff", "\xff"},
    {"lone_continuation", "\x80"},
    {"two_continuations", "\xbf\xbf"},
    {"four_continuations", "\x80\x80\x80\x80"},
    {"truncated_two", "\xc3"},
    {"truncated_three", "\xe2\x82"},
    {"truncated_four", "\xf0\x9f\x98"},
    {"truncated_twice", "\xe2\x82\xe2\x82"},
    // Read as a two-byte character from the end, each pair would be a letter
    // (U+0138, U+0410).
    {"truncated_ideograph", "\xe4\xb8"},
    {"truncated_two_twice", "\xd0\xd0"},
    {"truncated_by_ascii", "\xe4\x41\xad"},
    // An ideograph's first two bytes cut by a two-byte lead, which a walk
    // back reading the word before a character would take as its last byte.
    {"truncated_ideograph_by_lead", "\xe4\xb8\xc3"},
    // An emoji's first two bytes (F0 9F), read with the two after as one word.
    {"emoji_truncated_by_ascii", "\xf0\x9f\x41\xad"},
};

inline void PrintTo(const IllFormed &row, std::ostream *os) {
    *os << row.name;
}

#endif
