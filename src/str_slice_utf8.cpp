/*
 * Cuts text by code point: the indexes count characters, while the results are copied bytes or
 * byte offsets. The two text types adapt the UTF-8 walks to span_by_rules, which picks the walks
 * from the signs of the indexes. It tests data() for nullptr before any of them runs, so the
 * pointer arithmetic here needs no check of its own.
 */
#include "slice_rules.h"
#include "str_slice.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::kNowhere;
using str_slice_internal::KnownLength;
using str_slice_internal::offset_of;
using str_slice_internal::slice_by_rules;
using str_slice_internal::span_out;
using str_slice_internal::Terminated;
using str_slice_internal::utf8_backward;
using str_slice_internal::utf8_forward;
using str_slice_internal::utf8_forward_terminated;
using str_slice_internal::utf8_whole;

// A NUL-terminated string, measured with strlen only when an index is negative.
struct TerminatedText : Terminated {
    uint64_t forward(uint64_t from, uint64_t n, uint64_t limit) const {
        return offset_of(limit != kNowhere ? utf8_forward(str + from, n, str + limit)
                                           : utf8_forward_terminated(str + from, n),
                         str);
    }
    // The walk fails when fewer than n characters lie before `from` or one it passes is
    // ill-formed, so an index before the start is refused, not clamped.
    uint64_t backward(uint64_t from, uint64_t n) const {
        return offset_of(utf8_backward(str, str + from, n), str);
    }
    bool whole_units(uint64_t from, uint64_t to) const {
        return utf8_whole(str + from, str + to);
    }
};

// The first `len` bytes of `buf`; a zero byte is the character U+0000.
struct BufferText : KnownLength {
    // The limit is ignored because it may be kNowhere, while len bounds the walk in every case.
    uint64_t forward(uint64_t from, uint64_t n, uint64_t /*limit*/) const {
        return offset_of(utf8_forward(buf + from, n, buf + len), buf);
    }
    uint64_t backward(uint64_t from, uint64_t n) const {
        return offset_of(utf8_backward(buf, buf + from, n), buf);
    }
    bool whole_units(uint64_t from, uint64_t to) const {
        return utf8_whole(buf + from, buf + to);
    }
};

}  // namespace

extern "C" char *str_slice_utf8(const char *str, int32_t start, int32_t end) {
    return slice_by_rules(TerminatedText{{str}}, start, end);
}

extern "C" char *str_slice_utf8_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_by_rules(BufferText{{buf, len}}, start, end);
}

// For "aéb", start 1 and end 2 store 1 and 3: one character forward is byte 1, and the two-byte é
// ends at byte 3.
extern "C" int str_span_utf8(const char *str, int32_t start, int32_t end, size_t *from,
                             size_t *to) {
    return span_out(TerminatedText{{str}}, start, end, from, to);
}

extern "C" int str_span_utf8_n(const char *buf, size_t len, int64_t start, int64_t end,
                               size_t *from, size_t *to) {
    return span_out(BufferText{{buf, len}}, start, end, from, to);
}
