// Slices as views for C++17: the span routines of str_slice.h over a
// std::string_view, with no copy and no allocation. Header-only: it adds no
// symbol to the library, throws nothing and needs no RTTI.
//
// Each function takes any bytes (they need no terminator, and a zero byte is
// text like any other) and gives the slice as a view into `text`, or
// std::nullopt wherever the C routine gives NULL: an index out of range, an
// empty range, an empty text, or (for code points and clusters) ill-formed
// UTF-8 where the call looks. The view lives as long as the text it points into.
// Under C++20 each also takes a std::u8string_view (a u8"..." literal) and
// gives a std::u8string_view.
#ifndef STR_SLICE_HPP
#define STR_SLICE_HPP

#if !defined(__cplusplus)
#error "str_slice.hpp is the C++ header; from C, include str_slice.h"
#elif __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
// It gives std::string_view and std::optional, both C++17.
#error "str_slice.hpp needs C++17 or later; from older C++, include str_slice.h"
#endif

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

#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
// The same text seen as UTF-8 code units, and the view given back as such.
inline std::string_view as_chars(std::u8string_view text) noexcept {
    return {reinterpret_cast<const char *>(text.data()), text.size()};
}

inline std::optional<std::u8string_view> as_u8(std::u8string_view text,
                                               std::optional<std::string_view> slice) noexcept {
    if (!slice) {
        return std::nullopt;
    }
    return text.substr(static_cast<size_t>(slice->data() - as_chars(text).data()), slice->size());
}
#endif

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

#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
inline std::optional<std::u8string_view> bytes(std::u8string_view text, int64_t start,
                                               int64_t end) noexcept {
    return detail::as_u8(text, bytes(detail::as_chars(text), start, end));
}

inline std::optional<std::u8string_view> code_points(std::u8string_view text, int64_t start,
                                                     int64_t end) noexcept {
    return detail::as_u8(text, code_points(detail::as_chars(text), start, end));
}

inline std::optional<std::u8string_view> graphemes(std::u8string_view text, int64_t start,
                                                   int64_t end) noexcept {
    return detail::as_u8(text, graphemes(detail::as_chars(text), start, end));
}
#endif

}  // namespace strslice

#endif
