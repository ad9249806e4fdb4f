// Heads and tails: the longest prefix or suffix within a unit budget and a
// byte budget, on the same walks as the slices.
#include <cstdint>
#include <cstring>

#include "grapheme_walk.h"
#include "str_slice.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::grapheme_backward_reach;
using str_slice_internal::grapheme_forward_reach;
using str_slice_internal::grapheme_forward_terminated_reach;
using str_slice_internal::grapheme_head_within;
using str_slice_internal::grapheme_head_within_terminated;
using str_slice_internal::grapheme_tail_within;
using str_slice_internal::GraphemeReach;
using str_slice_internal::utf8_head;
using str_slice_internal::utf8_head_terminated;
using str_slice_internal::utf8_tail;

// 1 with the offset of `found` from `text` stored, or 0 when the walk found
// none (an ill-formed code point).
int store(const char *found, const char *text, size_t *out) {
    if (found == nullptr) {
        return 0;
    }
    *out = static_cast<size_t>(found - text);
    return 1;
}

// The whole text's clusters from p, when fewer than n: the walk's reach.
const char *or_reach(const char *found, const GraphemeReach &reach) {
    return found != nullptr ? found : reach.end;
}

int tail_graphemes(const char *text, size_t len, size_t max_units, size_t max_bytes, size_t *from) {
    const char *end = text + len;
    if (max_units == 0 || max_bytes == 0 || len == 0) {
        *from = len;
        return 1;
    }
    if (max_bytes < len) {
        return store(grapheme_tail_within(text, end, max_units, end - max_bytes), text, from);
    }
    GraphemeReach reach{nullptr, 0};
    return store(or_reach(grapheme_backward_reach(text, end, max_units, reach), reach), text, from);
}

}  // namespace

extern "C" int str_head_utf8(const char *str, size_t max_units, size_t max_bytes, size_t *to) {
    if (str == nullptr || to == nullptr) {
        return 0;
    }
    return store(utf8_head_terminated(str, max_units, max_bytes), str, to);
}

extern "C" int str_head_utf8_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                               size_t *to) {
    if (buf == nullptr || to == nullptr) {
        return 0;
    }
    return store(utf8_head(buf, buf + len, max_units, max_bytes), buf, to);
}

extern "C" int str_tail_utf8(const char *str, size_t max_units, size_t max_bytes, size_t *from) {
    if (str == nullptr || from == nullptr) {
        return 0;
    }
    return str_tail_utf8_n(str, std::strlen(str), max_units, max_bytes, from);
}

extern "C" int str_tail_utf8_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                               size_t *from) {
    if (buf == nullptr || from == nullptr) {
        return 0;
    }
    return store(utf8_tail(buf, buf + len, max_units, max_bytes), buf, from);
}

extern "C" int str_head_graphemes(const char *str, size_t max_units, size_t max_bytes, size_t *to) {
    if (str == nullptr || to == nullptr) {
        return 0;
    }
    if (max_bytes != SIZE_MAX) {
        return store(grapheme_head_within_terminated(str, max_units, max_bytes), str, to);
    }
    GraphemeReach reach{nullptr, 0};
    const char *found =
        max_units == 0 ? str : grapheme_forward_terminated_reach(str, max_units, reach);
    return store(or_reach(found, reach), str, to);
}

extern "C" int str_head_graphemes_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                                    size_t *to) {
    if (buf == nullptr || to == nullptr) {
        return 0;
    }
    // With a byte budget, as the terminated form walks: a first code point
    // longer than the budget is judged by its lead alone, even where the text
    // is shorter still.
    if (max_bytes != SIZE_MAX) {
        return store(grapheme_head_within(buf, max_units, buf + len, max_bytes), buf, to);
    }
    GraphemeReach reach{nullptr, 0};
    const char *found =
        max_units == 0 ? buf : grapheme_forward_reach(buf, max_units, buf + len, reach);
    return store(or_reach(found, reach), buf, to);
}

extern "C" int str_tail_graphemes(const char *str, size_t max_units, size_t max_bytes,
                                  size_t *from) {
    if (str == nullptr || from == nullptr) {
        return 0;
    }
    return tail_graphemes(str, std::strlen(str), max_units, max_bytes, from);
}

extern "C" int str_tail_graphemes_n(const char *buf, size_t len, size_t max_units, size_t max_bytes,
                                    size_t *from) {
    if (buf == nullptr || from == nullptr) {
        return 0;
    }
    return tail_graphemes(buf, len, max_units, max_bytes, from);
}
