// str_slice_graphemes and str_slice_graphemes_n beside the
// peers a C program would otherwise use to slice by clusters: utf8proc's
// stateful break test and ICU's character break iterator, each finding the
// slice and then copying it with malloc + memcpy. A 16-cluster prefix, a
// 16-cluster suffix by negative indexes, and the whole text, from 64 B to
// 64 MiB of ASCII, Latin with combining marks, CJK and emoji sequences.
// Benchmark names are <shape>/<implementation>/<text>/<bytes>.
#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cluster_texts.h"
#include "shapes.h"
#include "str_slice.h"

namespace {

struct Request {
    int64_t start;
    int64_t end;
};

Request request_for(Shape shape, const Text &text) {
    const auto clusters = static_cast<int64_t>(text.starts.size() - 1);
    switch (shape) {
        case Shape::prefix:
            return {0, 16};
        case Shape::suffix:
            return {-17, -1};
        case Shape::whole:
            break;
    }
    return {0, clusters};
}

char *copy_of(const char *from, size_t count) {
    char *block = static_cast<char *>(std::malloc(count + 1));
    if (block != nullptr) {
        std::memcpy(block, from, count);
        block[count] = '\0';
    }
    return block;
}

// utf8proc: the boundaries from the start, one code point at a time; a count
// from the end needs the whole count first, as a utf8proc user must.
char *utf8proc_slice(const Text &t, const Request &r) {
    const auto *bytes = reinterpret_cast<const utf8proc_uint8_t *>(t.bytes);
    const auto size = static_cast<utf8proc_ssize_t>(t.size);
    auto boundaries_until = [&](int64_t wanted, std::vector<size_t> *out) {
        int32_t state = 0;
        int32_t previous = -1;
        int64_t count = 0;
        utf8proc_ssize_t at = 0;
        while (at < size) {
            utf8proc_int32_t cp = 0;
            const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &cp);
            if (length < 0) {
                return int64_t{-1};
            }
            if (previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state)) {
                if (out != nullptr) {
                    out->push_back(static_cast<size_t>(at));
                }
                if (count++ == wanted) {
                    return count;
                }
            }
            previous = cp;
            at += length;
        }
        if (out != nullptr) {
            out->push_back(static_cast<size_t>(at));
        }
        return count;
    };
    int64_t start = r.start;
    int64_t end = r.end;
    if (start < 0) {
        const int64_t clusters = boundaries_until(INT64_MAX, nullptr);
        start += clusters;
        end += clusters;
    }
    std::vector<size_t> starts;
    boundaries_until(end, &starts);
    if (static_cast<int64_t>(starts.size()) <= end) {
        return nullptr;
    }
    const size_t from = starts[static_cast<size_t>(start)];
    return copy_of(t.bytes + from, starts[static_cast<size_t>(end)] - from);
}

// ICU: a character break iterator over the UTF-8 text, made once and pointed
// at each text; its indexes are byte offsets. A count from the end walks back
// from the last boundary.
char *icu_slice(const Text &t, const Request &r) {
    static UBreakIterator *iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, t.bytes, static_cast<int64_t>(t.size), &status);
    ubrk_setUText(iterator, &text, &status);
    int32_t from = 0;
    int32_t to = 0;
    if (r.start >= 0) {
        from = ubrk_first(iterator);
        for (int64_t i = 0; i < r.start && from != UBRK_DONE; i++) {
            from = ubrk_next(iterator);
        }
        to = from;
        for (int64_t i = r.start; i < r.end && to != UBRK_DONE; i++) {
            to = ubrk_next(iterator);
        }
    } else {
        to = ubrk_last(iterator);
        for (int64_t i = 0; i > r.end && to != UBRK_DONE; i--) {
            to = ubrk_previous(iterator);
        }
        from = to;
        for (int64_t i = r.end; i > r.start && from != UBRK_DONE; i--) {
            from = ubrk_previous(iterator);
        }
    }
    utext_close(&text);
    if (U_FAILURE(status) || from == UBRK_DONE || to == UBRK_DONE) {
        return nullptr;
    }
    return copy_of(t.bytes + from, static_cast<size_t>(to - from));
}

// Every implementation must find the same slice: the one the text was built
// with. Frees `result`.
bool finds_the_slice(char *result, const Text &text, const Request &r) {
    const auto clusters = static_cast<int64_t>(text.starts.size() - 1);
    const auto from = static_cast<size_t>(r.start < 0 ? r.start + clusters : r.start);
    const auto to = static_cast<size_t>(r.end < 0 ? r.end + clusters : r.end);
    const size_t count = text.starts[to] - text.starts[from];
    const bool same = result != nullptr && std::strlen(result) == count &&
                      std::memcmp(result, text.bytes + text.starts[from], count) == 0;
    std::free(result);
    return same;
}

template <class Slice>
void register_slices(const char *implementation, Slice slice) {
    for (Shape shape : {Shape::prefix, Shape::suffix, Shape::whole}) {
        for (Kind kind : {Kind::ascii, Kind::combining, Kind::cjk, Kind::emoji}) {
            const std::string name =
                std::string(shape_name(shape)) + "/" + implementation + "/" + kind_name(kind);
            benchmark::RegisterBenchmark(name.c_str(), [shape, kind,
                                                        slice](benchmark::State &state) {
                const Text &text = text_of(kind, static_cast<size_t>(state.range(0)));
                const Request r = request_for(shape, text);
                if (!finds_the_slice(slice(text, r), text, r)) {
                    state.SkipWithError("wrong or no result");
                    return;
                }
                for (auto _ : state) {
                    char *result = slice(text, r);
                    benchmark::DoNotOptimize(result);
                    std::free(result);
                }
            })->Apply(over_text_sizes);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    register_slices("str_slice_graphemes", [](const Text &t, const Request &r) {
        return str_slice_graphemes(t.bytes, static_cast<int32_t>(r.start),
                                   static_cast<int32_t>(r.end));
    });
    register_slices("str_slice_graphemes_n", [](const Text &t, const Request &r) {
        return str_slice_graphemes_n(t.bytes, t.size, r.start, r.end);
    });
    register_slices("utf8proc", utf8proc_slice);
    register_slices("icu", icu_slice);

    return run_registered(argc, argv);
}
