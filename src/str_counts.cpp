// Counts of a whole text's code points and clusters, and the length of its
// longest well-formed prefix, on the same walks as the slices.
#include <cstdint>
#include <cstring>

#include "grapheme_walk.h"
#include "str_slice.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::grapheme_forward_reach;
using str_slice_internal::grapheme_forward_terminated_reach;
using str_slice_internal::GraphemeReach;
using str_slice_internal::utf8_count;
using str_slice_internal::utf8_valid_prefix;

int store_count(bool found, uint64_t counted, size_t *count) {
    if (!found) {
        return 0;
    }
    *count = static_cast<size_t>(counted);
    return 1;
}

}  // namespace

extern "C" int str_count_utf8(const char *str, size_t *count) {
    if (str == nullptr || count == nullptr) {
        return 0;
    }
    return str_count_utf8_n(str, std::strlen(str), count);
}

extern "C" int str_count_utf8_n(const char *buf, size_t len, size_t *count) {
    if (buf == nullptr || count == nullptr) {
        return 0;
    }
    uint64_t counted = 0;
    const bool found = utf8_count(buf, buf + len, counted);
    return store_count(found, counted, count);
}

// A walk to more clusters than any text holds: where it reaches the end, all
// of the text was examined and well-formed, and it says how many it passed.
extern "C" int str_count_graphemes(const char *str, size_t *count) {
    if (str == nullptr || count == nullptr) {
        return 0;
    }
    GraphemeReach reach{nullptr, 0};
    grapheme_forward_terminated_reach(str, UINT64_MAX, reach);
    return store_count(reach.end != nullptr, reach.clusters, count);
}

extern "C" int str_count_graphemes_n(const char *buf, size_t len, size_t *count) {
    if (buf == nullptr || count == nullptr) {
        return 0;
    }
    GraphemeReach reach{nullptr, 0};
    grapheme_forward_reach(buf, UINT64_MAX, buf + len, reach);
    return store_count(reach.end != nullptr, reach.clusters, count);
}

extern "C" size_t str_valid_utf8(const char *str) {
    return str == nullptr ? 0 : utf8_valid_prefix(str, str + std::strlen(str));
}

extern "C" size_t str_valid_utf8_n(const char *buf, size_t len) {
    return buf == nullptr ? 0 : utf8_valid_prefix(buf, buf + len);
}
