// Fuzzes every routine, allocating and span form, against the model of its
// range rules: str_slice and str_slice_n by bytes, str_slice_utf8 and
// str_slice_utf8_n by characters, whose results must also be well-formed UTF-8;
// the cluster routines against themselves (see check_graphemes); heads, tails
// and counts against the spans and validation against the model (see
// check_edges); the character and cluster routines under every UTF-8 kernel
// this CPU runs.
// Input: start and end as two little-endian int32, then the bytes: the
// terminated forms take them up to the first NUL, the _n forms all of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernels/utf8_kernels.h"
#include "slice_model.h"
#include "str_slice.h"
#include "utf8_model.h"
#include "utf8_slice_model.h"

namespace {

int32_t read_int32(const uint8_t *bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<int32_t>(value);
}

// Aborts unless `got` is text[from, to) then a NUL (well-formed, for
// characters), or NULL where nothing is found; frees it.
void judge_slice(char *got, bool found, const char *text, size_t from, size_t to, bool utf8) {
    if (!found) {
        if (got != nullptr) {
            std::abort();
        }
        return;
    }
    const size_t count = to - from;
    if (got == nullptr || std::memcmp(got, text + from, count) != 0 || got[count] != '\0' ||
        (utf8 && !is_well_formed(std::string(got, count)))) {
        std::abort();
    }
    std::free(got);
}

// Aborts unless span(&f, &t) gives exactly [from, to) where found, and
// otherwise 0 with both out-parameters untouched.
template <class Span>
void judge_span(Span span, bool found, size_t from, size_t to) {
    const size_t untouched = SIZE_MAX;
    size_t f = untouched;
    size_t t = untouched;
    const int got = span(&f, &t);
    if (found ? (got != 1 || f != from || t != to)
              : (got != 0 || f != untouched || t != untouched)) {
        std::abort();
    }
}

// One request through a routine's allocating and span forms, against the
// model for `len` bytes at `str`.
template <class Slice, class Span>
void check(const char *str, int64_t len, int64_t start, int64_t end, Slice slice, Span span) {
    const ModelSlice want = model_slice(len, start, end);
    const auto from = static_cast<size_t>(want.from);
    const auto to = static_cast<size_t>(want.from + want.count);
    judge_span([&](size_t *f, size_t *t) { return span(start, end, f, t); }, want.found, from, to);
    judge_slice(slice(start, end), want.found, str, from, to, false);
}

// The same against the UTF-8 model for `bytes`.
template <class Slice, class Span>
void check_utf8(const std::string &bytes, int64_t start, int64_t end, Slice slice, Span span) {
    const Utf8ModelSlice want = utf8_model_slice(bytes, start, end);
    judge_span([&](size_t *f, size_t *t) { return span(start, end, f, t); }, want.found, want.from,
               want.to);
    judge_slice(slice(start, end), want.found, bytes.data(), want.from, want.to, true);
}

// str_slice and str_span on `str`, called as check calls them.
auto str_slice_of(const char *str) {
    return [str](int64_t from, int64_t to) {
        return str_slice(str, static_cast<int32_t>(from), static_cast<int32_t>(to));
    };
}

auto str_span_of(const char *str) {
    return [str](int64_t from, int64_t to, size_t *f, size_t *t) {
        return str_span(str, static_cast<int32_t>(from), static_cast<int32_t>(to), f, t);
    };
}

auto str_slice_utf8_of(const char *str) {
    return [str](int64_t from, int64_t to) {
        return str_slice_utf8(str, static_cast<int32_t>(from), static_cast<int32_t>(to));
    };
}

auto str_span_utf8_of(const char *str) {
    return [str](int64_t from, int64_t to, size_t *f, size_t *t) {
        return str_span_utf8(str, static_cast<int32_t>(from), static_cast<int32_t>(to), f, t);
    };
}

// Clusters have no model here that knows every code point; instead the
// forward and the backward walk, separate code, must find the same boundaries
// of a well-formed text, and every request must match them. Whatever the
// bytes, a slice and its span agree and a result is well-formed.
void check_graphemes(const char *exact, size_t n, int64_t start, int64_t end) {
    size_t from = 0;
    size_t to = 0;
    const int found = str_span_graphemes_n(exact, n, start, end, &from, &to);
    char *got = str_slice_graphemes_n(exact, n, start, end);
    judge_slice(got, found == 1, exact, from, to, true);
    if (n > 256 || !is_well_formed(std::string(exact, n))) {
        return;
    }
    std::vector<size_t> ahead = {0};
    while (str_span_graphemes_n(exact, n, 0, static_cast<int64_t>(ahead.size()), &from, &to) == 1) {
        ahead.push_back(to);
    }
    const auto clusters = static_cast<int64_t>(ahead.size() - 1);
    if (n > 0 && ahead.back() != n) {
        std::abort();
    }
    // Both ends of each, the end's too: with both indexes negative one walk
    // back finds the two.
    for (int64_t back = 1; back <= clusters; back++) {
        const int64_t until = back == 1 ? clusters : -1;
        if (str_span_graphemes_n(exact, n, -back, until, &from, &to) != 1 ||
            from != ahead[static_cast<size_t>(clusters - back)] ||
            to != ahead[static_cast<size_t>(back == 1 ? clusters : clusters - 1)]) {
            std::abort();
        }
    }
    const ModelSlice want = model_slice(clusters, start, end);
    judge_span(
        [&](size_t *f, size_t *t) { return str_span_graphemes_n(exact, n, start, end, f, t); },
        want.found, want.found ? ahead[static_cast<size_t>(want.from)] : 0,
        want.found ? ahead[static_cast<size_t>(want.from + want.count)] : 0);
}

// The boundaries a span walk finds, one unit at a time: where each of the
// first units of [exact, exact + n) ends, until the walk finds no more.
template <class Span>
std::vector<size_t> unit_ends(const char *exact, size_t n, Span span) {
    std::vector<size_t> ends = {0};
    size_t from = 0;
    size_t to = 0;
    while (ends.size() <= 300 && span(exact, n, 0, static_cast<int64_t>(ends.size()), &from, &to)) {
        ends.push_back(to);
    }
    return ends;
}

// Heads, tails and counts against the spans: on well-formed text, a head of
// `units` and `bytes` is the furthest boundary within both, a tail the
// nearest, and a count the boundaries found; on any text, an answer is whole
// well-formed units within both budgets, and the terminated forms agree with
// the _n forms on the text up to its NUL. Validation against the model.
template <class Span>
void check_edges(const char *exact, size_t n, size_t units, size_t bytes, Span span,
                 int (*head_n)(const char *, size_t, size_t, size_t, size_t *),
                 int (*tail_n)(const char *, size_t, size_t, size_t, size_t *),
                 int (*count_n)(const char *, size_t, size_t *), const std::string &terminated,
                 int (*head)(const char *, size_t, size_t, size_t *),
                 int (*tail)(const char *, size_t, size_t, size_t *)) {
    const bool well_formed = is_well_formed(std::string(exact, n));
    size_t to = SIZE_MAX;
    size_t from = SIZE_MAX;
    size_t count = SIZE_MAX;
    const int headed = head_n(exact, n, units, bytes, &to);
    const int tailed = tail_n(exact, n, units, bytes, &from);
    const int counted = count_n(exact, n, &count);
    if (counted != (well_formed ? 1 : 0) || (well_formed && (headed != 1 || tailed != 1))) {
        std::abort();
    }
    if ((headed == 1 && (to > n || to > bytes || !is_well_formed(std::string(exact, to)))) ||
        (tailed == 1 &&
         (from > n || n - from > bytes || !is_well_formed(std::string(exact + from, n - from))))) {
        std::abort();
    }
    if (well_formed && n <= 256) {
        const std::vector<size_t> ends = unit_ends(exact, n, span);
        const size_t total = ends.size() - 1;
        if (ends.back() != n || count != total) {
            std::abort();
        }
        size_t k = units < total ? units : total;
        while (ends[k] > bytes) {
            k--;
        }
        size_t j = units < total ? total - units : 0;
        while (n - ends[j] > bytes) {
            j++;
        }
        if (to != ends[k] || from != ends[j]) {
            std::abort();
        }
    }
    const char *str = terminated.c_str();
    const size_t len = terminated.size();
    size_t want = SIZE_MAX;
    size_t got = SIZE_MAX;
    if (head(str, units, bytes, &got) != head_n(str, len, units, bytes, &want) || got != want ||
        tail(str, units, bytes, &got) != tail_n(str, len, units, bytes, &want) || got != want) {
        std::abort();
    }
    if (str_valid_utf8_n(exact, n) != well_formed_prefix(std::string(exact, n)).back() ||
        str_valid_utf8(str) != well_formed_prefix(terminated).back()) {
        std::abort();
    }
}

// The character routines on the same input: the _n form on the exact
// buffer, the terminated form on the text up to its NUL.
void check_characters(const std::string &text, const char *exact, size_t n, int32_t start,
                      int32_t end) {
    const char *str = text.c_str();
    check_graphemes(exact, n, start, end);
    // The indexes as budgets: a unit budget and a byte budget (none if negative).
    const size_t units =
        static_cast<size_t>(start < 0 ? -static_cast<int64_t>(start) : start) % 300;
    const size_t bytes = end < 0 ? SIZE_MAX : static_cast<size_t>(end);
    check_edges(exact, n, units, bytes, str_span_utf8_n, str_head_utf8_n, str_tail_utf8_n,
                str_count_utf8_n, std::string(str), str_head_utf8, str_tail_utf8);
    check_edges(exact, n, units, bytes, str_span_graphemes_n, str_head_graphemes_n,
                str_tail_graphemes_n, str_count_graphemes_n, std::string(str), str_head_graphemes,
                str_tail_graphemes);
    check_utf8(
        text, start, end,
        [exact, n](int64_t from, int64_t to) { return str_slice_utf8_n(exact, n, from, to); },
        [exact, n](int64_t from, int64_t to, size_t *f, size_t *t) {
            return str_span_utf8_n(exact, n, from, to, f, t);
        });
    const std::string terminated(str);
    check_utf8(terminated, start, end, str_slice_utf8_of(str), str_span_utf8_of(str));
    // The terminated form finds what the known-length one finds on the same text.
    size_t from = 0;
    size_t to = 0;
    const int found = str_span_graphemes_n(str, terminated.size(), start, end, &from, &to);
    judge_span([&](size_t *f, size_t *t) { return str_span_graphemes(str, start, end, f, t); },
               found == 1, from, to);
    judge_slice(str_slice_graphemes(str, start, end), found == 1, str, from, to, true);
    // Non-negative indexes read nothing past the slice's last character: hand
    // over exactly the bytes up to it, with no terminator.
    const Utf8ModelSlice want = utf8_model_slice(terminated, start, end);
    if (start >= 0 && end >= 0 && want.found) {
        auto *bare = static_cast<char *>(std::malloc(want.to));
        std::memcpy(bare, str, want.to);
        check_utf8(terminated, start, end, str_slice_utf8_of(bare), str_span_utf8_of(bare));
        std::free(bare);
    }
}

// The cluster answers a kernel must not change: the span asked for, the
// count, and every cluster but the last found from the end.
struct ClusterAnswers {
    int found = 0;
    size_t from = 0;
    size_t to = 0;
    int counted = 0;
    size_t count = 0;
    int back_found = 0;
    size_t back_from = 0;
    size_t back_to = 0;
    bool operator==(const ClusterAnswers &o) const {
        return found == o.found && from == o.from && to == o.to && counted == o.counted &&
               count == o.count && back_found == o.back_found && back_from == o.back_from &&
               back_to == o.back_to;
    }
};

ClusterAnswers cluster_answers(const char *exact, size_t n, int64_t start, int64_t end) {
    ClusterAnswers a;
    a.found = str_span_graphemes_n(exact, n, start, end, &a.from, &a.to);
    a.counted = str_count_graphemes_n(exact, n, &a.count);
    const auto all = static_cast<int64_t>(a.counted == 1 ? a.count : n);
    a.back_found = str_span_graphemes_n(exact, n, -all, -1, &a.back_from, &a.back_to);
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) {
        return 0;
    }
    const int32_t start = read_int32(data);
    const int32_t end = read_int32(data + 4);
    const std::string text(reinterpret_cast<const char *>(data + 8), size - 8);
    const char *str = text.c_str();
    const auto len = static_cast<int64_t>(std::strlen(str));

    check(str, len, start, end, str_slice_of(str), str_span_of(str));
    if (str_slice(nullptr, start, end) != nullptr ||
        str_slice_n(nullptr, size, start, end) != nullptr) {
        std::abort();
    }

    // str_slice_n takes every byte, NULs too, handed over exactly: nothing past
    // the buffer may be read.
    const size_t n = size - 8;
    auto *exact = static_cast<char *>(std::malloc(n == 0 ? 1 : n));
    std::memcpy(exact, data + 8, n);
    check(
        exact, static_cast<int64_t>(n), start, end,
        [exact, n](int64_t from, int64_t to) { return str_slice_n(exact, n, from, to); },
        [exact, n](int64_t from, int64_t to, size_t *f, size_t *t) {
            return str_span_n(exact, n, from, to, f, t);
        });

    // With both indexes non-negative nothing past byte end may be read: give
    // the routine exactly `end` bytes and no terminator, and let ASan watch.
    if (start >= 0 && end > 0 && end <= len) {
        auto *bare = static_cast<char *>(std::malloc(static_cast<size_t>(end)));
        std::memcpy(bare, str, static_cast<size_t>(end));
        check(bare, len, start, end, str_slice_of(bare), str_span_of(bare));
        std::free(bare);
    }

    // By characters, under every UTF-8 kernel this CPU runs; the clusters as
    // the walk with no kernel finds them, whole blocks and all.
    str_slice_internal::utf8_use_kernel(str_slice_internal::kPortableKernel);
    const ClusterAnswers plain_walk = cluster_answers(exact, n, start, end);
    for (size_t i = 0; i < str_slice_internal::kUtf8KernelCount; i++) {
        const str_slice_internal::Utf8Kernel &kernel = *str_slice_internal::kUtf8Kernels[i];
        if (str_slice_internal::utf8_kernel_runs_here(kernel)) {
            str_slice_internal::utf8_use_kernel(kernel);
            check_characters(text, exact, n, start, end);
            if (!(cluster_answers(exact, n, start, end) == plain_walk)) {
                std::abort();
            }
        }
    }
    std::free(exact);
    return 0;
}
