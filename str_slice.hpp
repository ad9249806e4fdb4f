// Slices as views for C++17: the span routines of str_slice.h over a
// std::string_view, with no copy and no allocation. Header-only: it adds no
// symbol to the library, throws nothing and needs no RTTI.
//
// Each function takes any bytes (they need no terminator, and a zero byte is
// text like any other) and gives the slice as a view into `text`, or
// std::nullopt wherever the C routine gives NULL: an index out of range, an
// empty range, an empty text, or (for code points and clusters) ill-formed
// UTF-8 where the call looks. The view lives as long as the text it points into.
#ifndef STR_SLICE_HPP
#define STR_SLICE_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "str_slice.h"

namespace strslice {

namespace detail {

inline std::optional<std::string_view> view_of(std::string_view text, int found, size_t from,
                                               size_t to) noexcept {
    if (found == 0) {
        return std::nullopt;
    }
    return std::string_view(text.data() + from, to - from);
}

}  // namespace detail

// Bytes [start, end) of `text`, as str_slice_n counts them.
inline std::optional<std::string_view> bytes(std::string_view text, int64_t start,
                                             int64_t end) noexcept {
    size_t from = 0;
    size_t to = 0;
    const int found = str_span_n(text.data(), text.size(), start, end, &from, &to);
    return detail::view_of(text, found, from, to);
}

// Code points [start, end) of the UTF-8 text `text`, as str_slice_utf8_n counts them.
inline std::optional<std::string_view> code_points(std::string_view text, int64_t start,
                                                   int64_t end) noexcept {
    size_t from = 0;
    size_t to = 0;
    const int found = str_span_utf8_n(text.data(), text.size(), start, end, &from, &to);
    return detail::view_of(text, found, from, to);
}

// Grapheme clusters [start, end) of the UTF-8 text `text`, as
// str_slice_graphemes_n counts them.
inline std::optional<std::string_view> graphemes(std::string_view text, int64_t start,
                                                 int64_t end) noexcept {
    size_t from = 0;
    size_t to = 0;
    const int found = str_span_graphemes_n(text.data(), text.size(), start, end, &from, &to);
    return detail::view_of(text, found, from, to);
}

}  // namespace strslice

#endif
