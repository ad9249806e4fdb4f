/*
 * Slices UTF-8 text by code point, handing slice_by_rules a small text adaptor that finds
 * positions for it. The two adaptors differ in how they know the end: one has a terminator to
 * search for, the other a given length. Their steps return nullptr on ill-formed bytes or when the
 * text runs out.
 */
#include <cstring>

#include "slice_rules.h"
#include "str_slice.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::slice_by_rules;
using str_slice_internal::utf8_backward;
using str_slice_internal::utf8_forward;
using str_slice_internal::utf8_forward_terminated;
using str_slice_internal::utf8_whole;

// A NUL-terminated string, measured with strlen only when an index is negative.
struct TerminatedText {
    const char *str;
    const char *begin() const {
        return str;
    }
    const char *end() const {
        return str + std::strlen(str);
    }
    // A null limit means the end is not known yet, so the terminator stops the walk instead.
    static const char *forward(const char *p, uint64_t n, const char *limit) {
        return limit != nullptr ? utf8_forward(p, n, limit) : utf8_forward_terminated(p, n);
    }
    const char *backward(const char *p, uint64_t n) const {
        return utf8_backward(str, p, n);
    }
    static bool whole_units(const char *from, const char *to) {
        return utf8_whole(from, to);
    }
};

// The first `len` bytes of `buf`; a zero byte is the character U+0000.
struct BufferText {
    const char *buf;
    size_t len;
    // An empty buffer, or a length int64_t cannot hold, has no begin.
    const char *begin() const {
        return len == 0 || len > static_cast<size_t>(INT64_MAX) ? nullptr : buf;
    }
    const char *end() const {
        return buf + len;
    }
    const char *forward(const char *p, uint64_t n, const char * /*limit*/) const {
        return utf8_forward(p, n, end());
    }
    // In "x\xe4\xb8\xad", one step back from byte 4 lands on byte 1.
    const char *backward(const char *p, uint64_t n) const {
        return utf8_backward(buf, p, n);
    }
    static bool whole_units(const char *from, const char *to) {
        return utf8_whole(from, to);
    }
};

}  // namespace

// For "h\xc3\xa9llo", (1, 3) covers bytes 1 to 3.
extern "C" char *str_slice_utf8(const char *str, int32_t start, int32_t end) {
    return slice_by_rules(TerminatedText{str}, start, end);
}

extern "C" char *str_slice_utf8_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_by_rules(BufferText{buf, len}, start, end);
}
