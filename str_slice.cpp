#include "str_slice.h"

#include <cstring>

#include "slice_rules.h"

namespace {

using str_slice_internal::slice_by_rules;

// Steps over bytes inside known bounds.
const char *bytes_forward(const char *p, uint64_t n, const char *limit) {
    return static_cast<uint64_t>(limit - p) >= n ? p + n : nullptr;
}

const char *bytes_backward(const char *first, const char *p, uint64_t n) {
    return static_cast<uint64_t>(p - first) >= n ? p - n : nullptr;
}

// A NUL-terminated string: its end is found only when an index needs it, and a
// walk with no known end measures that far and no further.
struct TerminatedBytes {
    const char *str;
    const char *begin() const {
        return str;
    }
    const char *end() const {
        return str + std::strlen(str);
    }
    const char *forward(const char *p, uint64_t n, const char *limit) const {
        if (limit != nullptr) {
            return bytes_forward(p, n, limit);
        }
        return ::strnlen(p, static_cast<size_t>(n)) == n ? p + n : nullptr;
    }
    const char *backward(const char *p, uint64_t n) const {
        return bytes_backward(str, p, n);
    }
    static bool whole_units(const char *, const char *) {
        return true;
    }
};

// The first `len` bytes of `buf`, NULs included; nothing else is read.
struct BufferBytes {
    const char *buf;
    size_t len;
    const char *begin() const {
        return len == 0 || len > static_cast<size_t>(INT64_MAX) ? nullptr : buf;
    }
    const char *end() const {
        return buf + len;
    }
    const char *forward(const char *p, uint64_t n, const char * /*limit*/) const {
        return bytes_forward(p, n, end());
    }
    const char *backward(const char *p, uint64_t n) const {
        return bytes_backward(buf, p, n);
    }
    static bool whole_units(const char *, const char *) {
        return true;
    }
};

}  // namespace

// With both indexes non-negative the string is measured no further than byte end,
// so the cost follows the slice; a negative index needs the whole length.
extern "C" char *str_slice(const char *str, int32_t start, int32_t end) {
    return slice_by_rules(TerminatedBytes{str}, start, end);
}

extern "C" char *str_slice_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_by_rules(BufferBytes{buf, len}, start, end);
}
