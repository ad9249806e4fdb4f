/*
 * Cuts text by grapheme clusters and works in byte offsets throughout. Two kinds of text,
 * terminated and of known length, hand the cluster walks to the shared range rules, which choose
 * the walks by the signs of the indexes. The slice routines copy the span found into a fresh
 * block, while the span routines store its two offsets. Since both go through the same rules, they
 * accept and refuse the same ranges.
 */
#include "grapheme_walk.h"
#include "slice_rules.h"
#include "str_slice.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::grapheme_backward;
using str_slice_internal::grapheme_backward_twice;
using str_slice_internal::grapheme_forward;
using str_slice_internal::grapheme_forward_terminated;
using str_slice_internal::kNowhere;
using str_slice_internal::KnownLength;
using str_slice_internal::offset_of;
using str_slice_internal::slice_by_rules;
using str_slice_internal::span_out;
using str_slice_internal::Terminated;
using str_slice_internal::utf8_whole;

// Two boundaries back from `from` in one walk, as offsets in text.
uint64_t twice_back(const char *text, uint64_t from, uint64_t near, uint64_t far,
                    uint64_t &at_near) {
    const char *near_one = nullptr;
    const char *far_one = grapheme_backward_twice(text, text + from, near, far, near_one);
    // When the far boundary is not found, the near one is dropped too, so both offsets fail
    // together. For start -3 and end -1, near is 1 and far is 3.
    at_near = far_one != nullptr ? offset_of(near_one, text) : kNowhere;
    return offset_of(far_one, text);
}

// A NUL-terminated string of clusters, measured with strlen only when an index
// is negative.
struct TerminatedClusters : Terminated {
    uint64_t forward(uint64_t from, uint64_t n, uint64_t limit) const {
        // The rules pass kNowhere when both indexes are non-negative; adding it to str would form
        // a pointer outside the text, so that case takes the walk that finds the NUL itself.
        return offset_of(limit != kNowhere ? grapheme_forward(str + from, n, str + limit)
                                           : grapheme_forward_terminated(str + from, n),
                         str);
    }
    uint64_t backward(uint64_t from, uint64_t n) const {
        return offset_of(grapheme_backward(str, str + from, n), str);
    }
    uint64_t backward_twice(uint64_t from, uint64_t near, uint64_t far, uint64_t &at_near) const {
        return twice_back(str, from, near, far, at_near);
    }
    // Checking code points is enough here, as the walks from each side have already settled both
    // cluster boundaries.
    bool whole_units(uint64_t from, uint64_t to) const {
        return utf8_whole(str + from, str + to);
    }
};

// The first `len` bytes of `buf`; a zero byte is U+0000, a cluster of its own.
struct BufferClusters : KnownLength {
    // The limit can go unused because the rules pass either kNowhere or end(), which is len.
    uint64_t forward(uint64_t from, uint64_t n, uint64_t /*limit*/) const {
        return offset_of(grapheme_forward(buf + from, n, buf + len), buf);
    }
    uint64_t backward(uint64_t from, uint64_t n) const {
        return offset_of(grapheme_backward(buf, buf + from, n), buf);
    }
    uint64_t backward_twice(uint64_t from, uint64_t near, uint64_t far, uint64_t &at_near) const {
        return twice_back(buf, from, near, far, at_near);
    }
    bool whole_units(uint64_t from, uint64_t to) const {
        return utf8_whole(buf + from, buf + to);
    }
};

}  // namespace

extern "C" char *str_slice_graphemes(const char *str, int32_t start, int32_t end) {
    return slice_by_rules(TerminatedClusters{{str}}, start, end);
}

// Zero bytes inside the slice are copied too, so strlen on the result may fall short of the slice.
extern "C" char *str_slice_graphemes_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_by_rules(BufferClusters{{buf, len}}, start, end);
}

extern "C" int str_span_graphemes(const char *str, int32_t start, int32_t end, size_t *from,
                                  size_t *to) {
    return span_out(TerminatedClusters{{str}}, start, end, from, to);
}

extern "C" int str_span_graphemes_n(const char *buf, size_t len, int64_t start, int64_t end,
                                    size_t *from, size_t *to) {
    return span_out(BufferClusters{{buf, len}}, start, end, from, to);
}
