#include "str_slice.h"

#include <cstdlib>
#include <cstring>

namespace {

char *copy_run(const char *from, size_t count) {
    char *block = static_cast<char *>(std::malloc(count + 1));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, from, count);
    block[count] = '\0';
    return block;
}

// The range rules, written once for both entry points. Every comparison is
// between values in [-INT64_MAX, INT64_MAX], so none of them can overflow.
char *slice_known_length(const char *buf, size_t len, int64_t start, int64_t end) {
    if (buf == nullptr || len == 0 || len > static_cast<size_t>(INT64_MAX)) {
        return nullptr;
    }
    const auto n = static_cast<int64_t>(len);
    if (start < -n || start > n - 1 || end < -n || end > n) {
        return nullptr;
    }
    const int64_t from = start < 0 ? start + n : start;
    const int64_t to = end < 0 ? end + n : end;
    if (to <= from) {
        return nullptr;
    }
    return copy_run(buf + from, static_cast<size_t>(to - from));
}

}  // namespace

extern "C" char *str_slice(const char *str, int32_t start, int32_t end) {
    if (str == nullptr) {
        return nullptr;
    }
    // With both indexes counting from the front, all that matters is whether the
    // string holds `end` bytes: measured that far and no further, the rules give
    // the same answer as with the whole length.
    const size_t len =
        start >= 0 && end >= 0 ? ::strnlen(str, static_cast<size_t>(end)) : std::strlen(str);
    return slice_known_length(str, len, start, end);
}

extern "C" char *str_slice_n(const char *buf, size_t len, int64_t start, int64_t end) {
    return slice_known_length(buf, len, start, end);
}
