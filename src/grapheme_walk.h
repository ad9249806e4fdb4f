// Walking UTF-8 text a grapheme cluster at a time, by the extended grapheme
// cluster rules of Unicode 17.0 (UAX #29, untailored). Every code point a walk
// examines must be well-formed. A walk reads the clusters it passes and, to
// know where the last one ends, the code point next to it; no other byte,
// but for the look-back a rule needs walking backward. Internal; not installed.
#ifndef GRAPHEME_WALK_H
#define GRAPHEME_WALK_H

#include <cstdint>

namespace str_slice_internal {

// The boundary n clusters on from the boundary p. The text ends at limit,
// which is not read; nullptr when a code point examined is ill-formed or the
// text ends first. After the n-th cluster, the code point that follows it is
// examined (and must be well-formed) unless the text ends there.
const char *grapheme_forward(const char *p, uint64_t n, const char *limit);

// The same on a NUL-terminated string of unknown length: the text ends at the
// NUL, which may be the code point examined after the n-th cluster; nothing
// past it is read.
const char *grapheme_forward_terminated(const char *p, uint64_t n);

// The boundary n clusters back from the boundary p, reading nothing before
// first; nullptr when a code point examined is ill-formed or first comes
// before the n-th. Before the n-th cluster the code point that precedes it is
// examined, and further back only the run a rule looks back over.
const char *grapheme_backward(const char *first, const char *p, uint64_t n);

}  // namespace str_slice_internal

#endif
