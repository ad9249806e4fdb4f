// str_slice and str_slice_n, and their spans, beside their baselines on the
// same inputs: a 16-byte prefix, a 15-byte suffix by negative indexes, and the
// whole string, from 16 B to 64 MiB.
// Benchmark names are <shape>/<implementation>/<string length>.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "baselines.h"
#include "shapes.h"
#include "str_slice.h"

namespace {

struct Request {
    int32_t start;
    int32_t end;
    size_t from;  // the same request as an offset and a count
    size_t count;
    size_t len;  // the string's length, for those that are told it
};

// The suffix needs len to be at least 16, since len - 16 is unsigned and would wrap below that.
// Its end of -1 is exclusive, so the last byte is left out: at len 64 it covers bytes 48 to 62, a
// count of 15.
Request request_for(Shape shape, size_t len) {
    switch (shape) {
        case Shape::prefix:
            return {0, 16, 0, 16, len};
        case Shape::suffix:
            return {-16, -1, len - 16, 15, len};
        case Shape::whole:
            break;
    }
    // The cast keeps its value for the lengths registered below, the largest being 1 << 26.
    return {0, static_cast<int32_t>(len), 0, len, len};
}

// Fills the string for a length on first use and returns a pointer into it. Map nodes stay put
// when other lengths are added, so earlier pointers remain valid. The letters contain no NUL, so a
// scan for the terminator covers exactly len bytes.
const char *text_of_length(size_t len) {
    static std::map<size_t, std::string> texts;
    std::string &text = texts[len];
    if (text.size() != len) {
        text.resize(len);
        for (size_t i = 0; i < len; i++) {
            text[i] = static_cast<char>('a' + i % 26);
        }
    }
    return text.c_str();
}

void release(char *block) {
    std::free(block);
}

// The string frees itself at the end of the loop body, so that cost is timed just as free is for a
// char pointer.
void release(std::string &) {}

// A span's answer is its end offset: nothing to release.
void release(size_t) {}

// The type that slice returns picks the release overload at compile time, so one loop serves
// pointers, strings and span ends. The lambda runs after this function has returned, so it must
// capture shape and slice by value.
template <class Slice>
void register_slices(const char *implementation, Slice slice) {
    for (Shape shape : {Shape::prefix, Shape::suffix, Shape::whole}) {
        const std::string name = std::string(shape_name(shape)) + "/" + implementation;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [shape, slice](benchmark::State &state) {
                                         const auto len = static_cast<size_t>(state.range(0));
                                         const char *text = text_of_length(len);
                                         // The text and request are prepared before the loop,
                                         // which keeps their cost out of the timing.
                                         const Request r = request_for(shape, len);
                                         for (auto _ : state) {
                                             auto result = slice(text, r);
                                             benchmark::DoNotOptimize(result);
                                             release(result);
                                         }
                                     })
            ->ComputeStatistics("min", fastest)
            ->ArgName("len")
            ->Arg(16)
            ->Arg(64)
            ->Arg(1 << 10)
            ->Arg(1 << 16)
            ->Arg(1 << 20)
            ->Arg(1 << 26);
    }
}

}  // namespace

int main(int argc, char **argv) {
    register_slices("str_slice",
                    [](const char *s, const Request &r) { return str_slice(s, r.start, r.end); });
    register_slices("str_slice_n", [](const char *s, const Request &r) {
        return str_slice_n(s, r.len, r.start, r.end);
    });
    register_slices("str_span", [](const char *s, const Request &r) {
        size_t from = 0;
        size_t to = 0;
        // Giving back the end as a size_t selects the release that does nothing; 0 stands for no
        // span.
        return str_span(s, r.start, r.end, &from, &to) == 1 ? to : 0;
    });
    register_slices("str_span_n", [](const char *s, const Request &r) {
        size_t from = 0;
        size_t to = 0;
        return str_span_n(s, r.len, r.start, r.end, &from, &to) == 1 ? to : 0;
    });
    register_slices("naive",
                    [](const char *s, const Request &r) { return naive_slice(s, r.start, r.end); });
    // The offset and count arrive already resolved, so working them out from negative indexes is
    // not timed.
    register_slices("strndup",
                    [](const char *s, const Request &r) { return strndup_at(s, r.from, r.count); });
    register_slices("std_string", [](const char *s, const Request &r) {
        return std_string_slice(s, r.start, r.end);
    });
    register_slices("floor",
                    [](const char *s, const Request &r) { return floor_copy(s, r.from, r.count); });
    register_slices("copy",
                    [](const char *s, const Request &r) { return plain_copy(s, r.from, r.count); });

    return run_registered(argc, argv);
}
