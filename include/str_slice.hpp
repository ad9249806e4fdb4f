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

// Heads and tails: the longest prefix or suffix of `text` holding at most
// `max_units` code points or grapheme clusters and at most `max_bytes` bytes
// (npos: no budget), as str_head_utf8_n and its kin find it. An empty text is
// an empty result, never std::nullopt, which means ill-formed UTF-8 where
// the call looks.
namespace detail {

using Edge = int (*)(const char *, size_t, size_t, size_t, size_t *);

inline std::optional<std::string_view> head(Edge edge, std::string_view text, size_t max_units,
                                            size_t max_bytes) noexcept {
    size_t to = 0;
    if (text.empty()) {
        return text.substr(0, 0);
    }
    if (edge(text.data(), text.size(), max_units, max_bytes, &to) == 0) {
        return std::nullopt;
    }
    return text.substr(0, to);
}

inline std::optional<std::string_view> tail(Edge edge, std::string_view text, size_t max_units,
                                            size_t max_bytes) noexcept {
    size_t from = 0;
    if (text.empty()) {
        return text.substr(text.size());
    }
    if (edge(text.data(), text.size(), max_units, max_bytes, &from) == 0) {
        return std::nullopt;
    }
    return text.substr(from);
}

inline std::optional<size_t> count(int (*counter)(const char *, size_t, size_t *),
                                   std::string_view text) noexcept {
    size_t n = 0;
    if (text.empty()) {
        return 0;
    }
    if (counter(text.data(), text.size(), &n) == 0) {
        return std::nullopt;
    }
    return n;
}

}  // namespace detail

inline std::optional<std::string_view> head_code_points(
    std::string_view text, size_t max_units, size_t max_bytes = std::string_view::npos) noexcept {
    return detail::head(str_head_utf8_n, text, max_units, max_bytes);
}

inline std::optional<std::string_view> tail_code_points(
    std::string_view text, size_t max_units, size_t max_bytes = std::string_view::npos) noexcept {
    return detail::tail(str_tail_utf8_n, text, max_units, max_bytes);
}

inline std::optional<std::string_view> head_graphemes(
    std::string_view text, size_t max_units, size_t max_bytes = std::string_view::npos) noexcept {
    return detail::head(str_head_graphemes_n, text, max_units, max_bytes);
}

inline std::optional<std::string_view> tail_graphemes(
    std::string_view text, size_t max_units, size_t max_bytes = std::string_view::npos) noexcept {
    return detail::tail(str_tail_graphemes_n, text, max_units, max_bytes);
}

// How many code points or clusters `text` holds (0 when empty), or
// std::nullopt when any of it is not well-formed UTF-8.
inline std::optional<size_t> count_code_points(std::string_view text) noexcept {
    return detail::count(str_count_utf8_n, text);
}

inline std::optional<size_t> count_graphemes(std::string_view text) noexcept {
    return detail::count(str_count_graphemes_n, text);
}

// The length of the longest well-formed UTF-8 prefix of `text`: text.size()
// when all of it is well-formed, else where the first ill-formed sequence
// begins.
inline size_t valid_utf8_length(std::string_view text) noexcept {
    return text.empty() ? 0 : str_valid_utf8_n(text.data(), text.size());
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

inline std::optional<std::u8string_view> head_code_points(
    std::u8string_view text, size_t max_units,
    size_t max_bytes = std::u8string_view::npos) noexcept {
    return detail::as_u8(text, head_code_points(detail::as_chars(text), max_units, max_bytes));
}

inline std::optional<std::u8string_view> tail_code_points(
    std::u8string_view text, size_t max_units,
    size_t max_bytes = std::u8string_view::npos) noexcept {
    return detail::as_u8(text, tail_code_points(detail::as_chars(text), max_units, max_bytes));
}

inline std::optional<std::u8string_view> head_graphemes(
    std::u8string_view text, size_t max_units,
    size_t max_bytes = std::u8string_view::npos) noexcept {
    return detail::as_u8(text, head_graphemes(detail::as_chars(text), max_units, max_bytes));
}

inline std::optional<std::u8string_view> tail_graphemes(
    std::u8string_view text, size_t max_units,
    size_t max_bytes = std::u8string_view::npos) noexcept {
    return detail::as_u8(text, tail_graphemes(detail::as_chars(text), max_units, max_bytes));
}

inline std::optional<size_t> count_code_points(std::u8string_view text) noexcept {
    return count_code_points(detail::as_chars(text));
}

inline std::optional<size_t> count_graphemes(std::u8string_view text) noexcept {
    return count_graphemes(detail::as_chars(text));
}

inline size_t valid_utf8_length(std::u8string_view text) noexcept {
    return valid_utf8_length(detail::as_chars(text));
}
#endif

}  // namespace strslice

#endif
