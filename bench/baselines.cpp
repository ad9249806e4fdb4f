/*
 * Slices C strings in several ways, from a checked copy to bare allocate-and-copy floors. The char
 * * results come from malloc, so the caller releases them with free. floor_copy adds only a length
 * scan to plain_copy, so the gap between the two is the cost of that scan.
 */
#include "baselines.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

char *naive_slice(const char *str, int32_t start, int32_t end) {
    if (str == nullptr) {
        return nullptr;
    }
    const auto len = static_cast<int32_t>(std::strlen(str));
    if (len == 0 || start < -len || start > len - 1 || end < -len || end > len) {
        return nullptr;
    }
    // With length 5, start -3 becomes 2 and end -1 becomes 4, so two bytes are copied.
    if (start < 0) {
        start += len;
    }
    if (end < 0) {
        end += len;
    }
    if (end <= start) {
        return nullptr;
    }
    const auto count = static_cast<size_t>(end - start);
    char *block = static_cast<char *>(std::malloc(count + 1));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, str + start, count);
    block[count] = '\0';
    return block;
}

char *strndup_at(const char *str, size_t from, size_t count) {
    return ::strndup(str + from, count);
}

std::string std_string_slice(const char *str, int32_t start, int32_t end) {
    const std::string whole(str);
    const auto len = static_cast<int64_t>(whole.size());
    const int64_t from = start < 0 ? start + len : start;
    const int64_t to = end < 0 ? end + len : end;
    return whole.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

char *plain_copy(const char *str, size_t from, size_t count) {
    char *block = static_cast<char *>(std::malloc(count + 1));
    std::memcpy(block, str + from, count);
    block[count] = '\0';
    return block;
}

char *floor_copy(const char *str, size_t from, size_t count) {
    size_t len = std::strlen(str);
    // The copy never uses len, so without this the compiler could drop the scan being timed.
    benchmark::DoNotOptimize(len);
    return plain_copy(str, from, count);
}
