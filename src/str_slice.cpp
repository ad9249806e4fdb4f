#include "str_slice.h"

#include <cstring>

#include "slice_rules.h"

namespace {

using str_slice_internal::kNowhere;
using str_slice_internal::KnownLength;
using str_slice_internal::slice_by_rules;
using str_slice_internal::span_out;
using str_slice_internal::Terminated;

// Steps over bytes inside known bounds: arithmetic alone, nothing is read.
uint64_t bytes_forward(uint64_t from, uint64_t n, uint64_t limit) {
    return limit - from >= n ? from + n : kNowhere;
}

uint64_t bytes_backward(uint64_t from, uint64_t n) {
    return from >= n ? from - n : kNowhere;
}

// A NUL-terminated string: its end is found only when an index needs it, and a
// walk with no known end measures that far and no further.
struct TerminatedBytes : Terminated {
    uint64_t forward(uint64_t from, uint64_t n, uint64_t limit) const {
        if (limit != kNowhere) {
            return bytes_forward(from, n, limit);
        }
        if (n == 0) {
            return from;  // a slice from the start: one scan, not two
        }
        return ::strnlen(str + from, static_cast<size_t>(n)) == n ? from + n : kNowhere;
    }
    static uint64_t backward(uint64_t from, uint64_t n) {
        return bytes_backward(from, n);
    }
    static bool whole_units(uint64_t, uint64_t) {
        return true;
    }
};

// The first `len` bytes of `buf`, NULs included; nothing else is read.
struct BufferBytes : KnownLength {
    uint64_t forward(uint64_t from, uint64_t n, uint64_t /*limit*/) const {
        return bytes_forward(from, n, len);
    }
    static uint64_t backward(uint64_t from, uint64_t n) {
        return bytes_backward(from, n);
    }
    static bool whole_units(uint64_t, uint64_t) {
        return true;
    }
};

}  // namespace

// With both indexes non-negative the string is measured no further than byte end,
// so the cost follows the slice; a negative index needs the whole length.
extern "C" char *str_slice(const char *str, int32_t start, int32_t end) {
    return slice_by_rules(TerminatedBytes{{str}}, start, end);
}

extern "C" char *str_slice_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_by_rules(BufferBytes{{buf, len}}, start, end);
}

extern "C" int str_span(const char *str, int32_t start, int32_t end, size_t *from, size_t *to) {
    return span_out(TerminatedBytes{{str}}, start, end, from, to);
}

extern "C" int str_span_n(const char *buf, size_t len, int64_t start, int64_t end, size_t *from,
                          size_t *to) {
    return span_out(BufferBytes{{buf, len}}, start, end, from, to);
}
