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

}  // namespace

extern "C" char *str_slice(const char *str, int32_t start, int32_t end) {
    if (str == nullptr) {
        return nullptr;
    }
    if (start >= 0 && end >= 0) {
        // Both indexes count from the front, so all that matters is whether the
        // string holds `end` bytes: scan that far and no further.
        if (end <= start) {
            return nullptr;
        }
        const size_t stop = static_cast<size_t>(end);
        if (::strnlen(str, stop) < stop) {
            return nullptr;
        }
        return copy_run(str + start, stop - static_cast<size_t>(start));
    }
    // 64 bits: a length of 2^31 or more must not wrap into a wrong answer.
    const int64_t len = static_cast<int64_t>(std::strlen(str));
    if (len == 0) {
        return nullptr;
    }
    if (start < -len || start > len - 1 || end < -len || end > len) {
        return nullptr;
    }
    const int64_t from = start < 0 ? start + len : start;
    const int64_t to = end < 0 ? end + len : end;
    if (to <= from) {
        return nullptr;
    }
    return copy_run(str + from, static_cast<size_t>(to - from));
}
