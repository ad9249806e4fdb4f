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

// The same for two boundaries back from p at once, near and far clusters
// back (0 < near < far): the far one, with the near one in at_near (left as
// it was where the far one is nullptr). It examines what the walk to the far
// one examines.
const char *grapheme_backward_twice(const char *first, const char *p, uint64_t near, uint64_t far,
                                    const char *&at_near);

// Where a walk met the end of the text (the start, walking back) before the
// n-th boundary, every code point to it well-formed, and how many clusters it
// had passed, that last one included.
struct GraphemeReach {
    const char *end;
    uint64_t clusters;
};

// The walks above; where one gives nullptr because the text ends first,
// `reach` says where and after how many clusters (left as it was when a code
// point is ill-formed).
const char *grapheme_forward_reach(const char *p, uint64_t n, const char *limit,
                                   GraphemeReach &reach);
const char *grapheme_forward_terminated_reach(const char *p, uint64_t n, GraphemeReach &reach);
const char *grapheme_backward_reach(const char *first, const char *p, uint64_t n,
                                    GraphemeReach &reach);

// The last boundary after the boundary p at most n clusters on and at most
// `budget` bytes on, in a text that ends at limit (or at its NUL). It
// examines the code points of the clusters it takes and, after them, each
// code point up to the first that starts at or after the budget, which
// decides where the last cluster ends; a first code point that does not fit
// only by its lead. nullptr when a code point it examines is ill-formed.
const char *grapheme_head_within(const char *p, uint64_t n, const char *limit, uint64_t budget);
const char *grapheme_head_within_terminated(const char *p, uint64_t n, uint64_t budget);

// The first boundary before the boundary p at most n clusters back that is
// not before `window` (first < window <= p). It examines the code points of
// the clusters it takes, the one before the first of them and the runs the
// rules look back over; a last code point that starts before the window
// only by the continuation bytes stepped over. nullptr when a code point it
// examines is ill-formed.
const char *grapheme_tail_within(const char *first, const char *p, uint64_t n, const char *window);

}  // namespace str_slice_internal

#endif
