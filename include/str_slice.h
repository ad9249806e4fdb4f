#ifndef STR_SLICE_H
#define STR_SLICE_H

#include <stddef.h>
#include <stdint.h>

/* This header's version, the library's it was installed with. */
#define STR_SLICE_VERSION_MAJOR 1
#define STR_SLICE_VERSION_MINOR 6
#define STR_SLICE_VERSION_PATCH 27
#define STR_SLICE_VERSION "1.6.27"
/* The same as one number, for #if: major * 10000 + minor * 100 + patch. */
#define STR_SLICE_VERSION_NUMBER 10627

/*
 * The Unicode version whose grapheme cluster rules and properties the
 * cluster routines follow (str_slice_graphemes and its kin), as a string.
 * Set by the table generator with the tables it makes.
 */
#define STR_SLICE_UNICODE_VERSION "17.0.0"

/*
 * What the compiler can check of a call: a copy is a fresh block nothing else
 * points to (malloc), and dropping it leaks it (nodiscard, warn_unused_result).
 * Each compiles away where the compiler lacks it; none changes the ABI.
 * Define STR_SLICE_NO_ATTRIBUTES to leave them all out.
 */
#if defined(__has_attribute) && !defined(STR_SLICE_NO_ATTRIBUTES)
#if __has_attribute(malloc)
#define STR_SLICE_MALLOC __attribute__((malloc))
#endif
#if __has_attribute(warn_unused_result)
#define STR_SLICE_GNU_NODISCARD __attribute__((warn_unused_result))
#endif
#endif
#if defined(STR_SLICE_NO_ATTRIBUTES)
#define STR_SLICE_NODISCARD
#elif defined(__cplusplus) && __cplusplus >= 201703L
#define STR_SLICE_NODISCARD [[nodiscard]]
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L
#define STR_SLICE_NODISCARD [[nodiscard]]
#elif defined(STR_SLICE_GNU_NODISCARD)
#define STR_SLICE_NODISCARD STR_SLICE_GNU_NODISCARD
#else
#define STR_SLICE_NODISCARD
#endif
#ifndef STR_SLICE_MALLOC
#define STR_SLICE_MALLOC
#endif
/* A routine that returns a fresh block for the caller to free. */
#define STR_SLICE_ALLOCATES STR_SLICE_NODISCARD STR_SLICE_MALLOC

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Returns a fresh copy of bytes [start, end) of the NUL-terminated string `str`,
 * or NULL when `str` is NULL or empty, when start is outside [-len, len - 1] or
 * end outside [-len, len], when the range is empty after normalisation, or when
 * the allocation fails. A negative index counts back from the end (index + len).
 * Nothing is clamped, and a non-NULL result is never an empty string.
 *
 * The result comes from malloc and the caller frees it with free.
 *
 * Lengths are held in 64 bits, so strings of 2^31 bytes and more are sliced
 * exactly: negative indexes count back from their real end, non-negative ones
 * count from the start and so reach at most INT32_MAX.
 *
 * When both indexes are non-negative the string is read no further than byte
 * end - 1, so the cost follows the slice, not the string. A negative index
 * needs the length: one scan of the whole string.
 */
STR_SLICE_ALLOCATES char *str_slice(const char *str, int32_t start, int32_t end);

/*
 * The same rules on a buffer whose length the caller knows: the first `len`
 * bytes of `buf` are the string, any of them may be NUL, and `buf` needs no
 * terminator. Returns NULL when `buf` is NULL, when `len` is 0 or above
 * INT64_MAX, when start is outside [-len, len - 1] or end outside [-len, len],
 * when the range is empty after normalisation, or when the allocation fails.
 *
 * The result is a fresh malloc block of to - from + 1 bytes: the copied bytes,
 * NULs included, then one NUL. Only bytes [from, to) of `buf` are read, so the
 * cost follows the slice for every sign of index. No pair of indexes overflows.
 */
STR_SLICE_ALLOCATES char *str_slice_n(const char *buf, size_t len, int64_t start, int64_t end);

/*
 * The same rules counted in characters of UTF-8 text: indexes count Unicode
 * code points, and len is the number of code points. Returns NULL when `str`
 * is NULL or empty, when start is outside [-len, len - 1] or end outside
 * [-len, len], when the range is empty after normalisation, when a character
 * the call looks at is not well-formed UTF-8, or when the allocation fails.
 * A result is well-formed UTF-8, never splits a character, and is a fresh
 * malloc block of the slice's bytes + 1, the last one NUL.
 *
 * Which bytes are looked at: a non-negative index is found by walking forward
 * from the first character, a negative one by walking back from the last (the
 * end is found with one strlen first). Every character passed on a walk, and
 * every character copied, must be well-formed, or the result is NULL; no other
 * byte is examined. So with both indexes non-negative nothing after the
 * slice's last character is read, not even the terminator, and the cost
 * follows the slice. A caller who must refuse any malformed string validates
 * the whole string first.
 */
STR_SLICE_ALLOCATES char *str_slice_utf8(const char *str, int32_t start, int32_t end);

/*
 * str_slice_utf8 on the first `len` bytes of `buf`, which needs no terminator;
 * a zero byte is the character U+0000 like any other. NULL also when `buf` is
 * NULL or `len` is 0 or above INT64_MAX. With both indexes negative nothing
 * before the slice's first character is read, so a suffix costs what the
 * suffix holds, like a prefix.
 */
STR_SLICE_ALLOCATES char *str_slice_utf8_n(const char *buf, size_t len, int64_t start, int64_t end);

/*
 * The same rules counted in grapheme clusters, the characters a reader sees:
 * the extended grapheme clusters of Unicode 17.0 (UAX #29, untailored), so
 * that "e" and a combining accent, a flag's two regional indicators, an emoji
 * ZWJ sequence, a Hangul syllable of jamo or a Devanagari conjunct each count
 * as one. len is the number of clusters. A result never splits a cluster.
 *
 * Strict like str_slice_utf8: every code point the call examines must be
 * well-formed UTF-8, or the result is NULL. What is examined: a non-negative
 * index is found by walking forward from the first byte, over the clusters
 * before and inside the slice and the one code point after its last cluster
 * (always: where a cluster ends is known only from what follows it; for
 * str_slice_graphemes that may be the terminator), and nothing past it. A
 * negative index is found by walking back from the end (str_slice_graphemes
 * takes strlen first), over the clusters passed and the code point before
 * the slice's first cluster (always), and further back only the run a rule
 * looks back over: the regional indicators before a flag, the Extend* back
 * to an emoji before a ZWJ, the Extend/Linker run back to a consonant. With
 * mixed signs the bytes between the two walks must be well-formed too.
 *
 * The cost follows the slice, but for those look-back runs: a long run of
 * regional indicators is counted back to its start.
 */
STR_SLICE_ALLOCATES char *str_slice_graphemes(const char *str, int32_t start, int32_t end);

/*
 * str_slice_graphemes on the first `len` bytes of `buf`, which needs no
 * terminator; a zero byte is U+0000, a control, and so a cluster of its own.
 * NULL also when `buf` is NULL or `len` is 0 or above INT64_MAX. A code point
 * cut short by the end of `buf` where the call examines it gives NULL.
 */
STR_SLICE_ALLOCATES char *str_slice_graphemes_n(const char *buf, size_t len, int64_t start,
                                                int64_t end);

/*
 * Spans: where a slice lies, without a copy. Each routine takes the same
 * arguments as its allocating twin (str_span as str_slice, str_span_n as
 * str_slice_n, and so on) and follows the same rules: the same answers, the
 * same bytes read, the same cost, and no allocation at all.
 *
 * On success it returns 1 and stores in *from and *to the byte offsets of the
 * slice from the first byte of the text, from < to: the allocating twin's
 * result is exactly bytes [*from, *to). Wherever the twin gives NULL (for any
 * reason but a failed allocation), and when `from` or `to` is NULL, it
 * returns 0 and leaves *from and *to untouched.
 */
int str_span(const char *str, int32_t start, int32_t end, size_t *from, size_t *to);
int str_span_n(const char *buf, size_t len, int64_t start, int64_t end, size_t *from, size_t *to);
int str_span_utf8(const char *str, int32_t start, int32_t end, size_t *from, size_t *to);
int str_span_utf8_n(const char *buf, size_t len, int64_t start, int64_t end, size_t *from,
                    size_t *to);
int str_span_graphemes(const char *str, int32_t start, int32_t end, size_t *from, size_t *to);
int str_span_graphemes_n(const char *buf, size_t len, int64_t start, int64_t end, size_t *from,
                         size_t *to);

/*
 * Heads and tails: the longest prefix [0, *to) or suffix [*from, len) of the
 * text that holds at most `max_units` code points (_utf8) or grapheme
 * clusters (_graphemes, counted as str_slice_graphemes counts them) and at
 * most `max_bytes` bytes, never splitting a unit. SIZE_MAX for a budget
 * means none. They return 1 and store the offset, or 0 and write nothing;
 * 0 only when the text or the out-parameter is NULL or when a code point
 * they examine is not well-formed UTF-8. An empty result is a success (a
 * budget of 0, an empty text, a first unit larger than the byte budget), and
 * so is the whole text (*to == len, *from == 0: nothing was cut).
 *
 * What they examine, and so what they cost, follows the result: the units
 * they return and, past them, only what decides where the result ends. For
 * code points: where the byte budget stops a head, the lead byte of the next
 * code point (its announced length says it does not fit); where the unit
 * budget does, nothing. A tail mirrors this, stepping back over the
 * continuation bytes of a code point that starts before the budget. For
 * clusters: as the slices, the code point after a head's last cluster and
 * before a tail's first, and the run a rule looks back over before a tail;
 * with a byte budget, nothing past the first code point that starts at or
 * after it. A budget of 0 examines nothing (a terminated tail still measures
 * the length with strlen, as every terminated tail does).
 */
int str_head_utf8(const char *str, size_t max_units, size_t max_bytes, size_t *to);
int str_head_utf8_n(const char *buf, size_t len, size_t max_units, size_t max_bytes, size_t *to);
int str_tail_utf8(const char *str, size_t max_units, size_t max_bytes, size_t *from);
int str_tail_utf8_n(const char *buf, size_t len, size_t max_units, size_t max_bytes, size_t *from);
int str_head_graphemes(const char *str, size_t max_units, size_t max_bytes, size_t *to);
int str_head_graphemes_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                         size_t *to);
int str_tail_graphemes(const char *str, size_t max_units, size_t max_bytes, size_t *from);
int str_tail_graphemes_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                         size_t *from);

/*
 * Counts: 1 and the number of code points (_utf8) or grapheme clusters
 * (_graphemes) of the whole text in *count (0 for an empty text), or 0 and
 * nothing written when the text or `count` is NULL or any byte is not
 * well-formed UTF-8.
 */
int str_count_utf8(const char *str, size_t *count);
int str_count_utf8_n(const char *buf, size_t len, size_t *count);
int str_count_graphemes(const char *str, size_t *count);
int str_count_graphemes_n(const char *buf, size_t len, size_t *count);

/*
 * Validation: the length of the longest well-formed UTF-8 prefix of the text,
 * so the text's length exactly when all of it is well-formed, and otherwise
 * the offset of the first byte of the first ill-formed sequence (an overlong
 * form, a surrogate, a code point above U+10FFFF, a byte that starts no
 * character, a sequence cut short). 0 for NULL.
 */
size_t str_valid_utf8(const char *str);
size_t str_valid_utf8_n(const char *buf, size_t len);

#ifdef __cplusplus
}
#endif

#endif
