// str_slice_utf8 and str_slice_utf8_n, and their spans, beside GLib and the
// floor on the same texts: a 16-character prefix, a 16-character suffix by
// negative indexes, and the whole text, from 64 B to 64 MiB of ASCII, mixed
// and CJK text.
// Benchmark names are <shape>/<implementation>/<script>/<bytes>.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "baselines.h"
#include "shapes.h"
#include "str_slice.h"
#include "utf8_texts.h"

namespace {

// A request in characters, and the same one in bytes for the floor.
struct Request {
    int64_t start;
    int64_t end;
    size_t from;
    size_t count;
};

size_t byte_of_char(const Utf8Text &text, int64_t index) {
    size_t at = 0;
    for (int64_t seen = -1; at < text.size; at++) {
        if (starts_character(text.bytes[at]) && ++seen == index) {
            break;
        }
    }
    return at;
}

Request request_for(Shape shape, const Utf8Text &text) {
    switch (shape) {
        case Shape::prefix:
            return {0, 16, 0, byte_of_char(text, 16)};
        case Shape::suffix: {
            const size_t from = byte_of_char(text, text.chars - 17);
            return {-17, -1, from, byte_of_char(text, text.chars - 1) - from};
        }
        case Shape::whole:
            break;
    }
    return {0, text.chars, 0, text.size};
}

// An allocating routine's answer is released; a span's (its end offset) is not.
bool release(char *result) {
    std::free(result);
    return result != nullptr;
}

bool release(size_t span_end) {
    return span_end != 0;
}

template <class Slice>
void register_slices(const char *implementation, Slice slice) {
    for (Shape shape : {Shape::prefix, Shape::suffix, Shape::whole}) {
        for (Script script : {Script::ascii, Script::mixed, Script::cjk}) {
            const std::string name =
                std::string(shape_name(shape)) + "/" + implementation + "/" + script_name(script);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [shape, script, slice](benchmark::State &state) {
                                             const Utf8Text text = utf8_text(
                                                 script, static_cast<size_t>(state.range(0)));
                                             const Request r = request_for(shape, text);
                                             for (auto _ : state) {
                                                 auto result = slice(text, r);
                                                 benchmark::DoNotOptimize(result);
                                                 if (!release(result)) {
                                                     state.SkipWithError("no result");
                                                     break;
                                                 }
                                             }
                                         })
                ->ComputeStatistics("min", fastest)
                ->ArgName("bytes")
                ->Arg(64)
                ->Arg(1 << 10)
                ->Arg(1 << 16)
                ->Arg(1 << 20)
                ->Arg(1 << 26);
        }
    }
}

// GLib's answers come from g_malloc, which is malloc unless a program changes it.
char *glib_slice(const Utf8Text &text, const Request &r, bool validate) {
    if (validate && g_utf8_validate(text.bytes, static_cast<gssize>(text.size), nullptr) == FALSE) {
        return nullptr;
    }
    glong start = r.start;
    glong end = r.end;
    if (r.start < 0) {
        // What a GLib user must do for a count from the end.
        const glong chars = g_utf8_strlen(text.bytes, -1);
        start += chars;
        end += chars;
    }
    return g_utf8_substring(text.bytes, start, end);
}

}  // namespace

int main(int argc, char **argv) {
    register_slices("str_slice_utf8", [](const Utf8Text &t, const Request &r) {
        return str_slice_utf8(t.bytes, static_cast<int32_t>(r.start), static_cast<int32_t>(r.end));
    });
    register_slices("str_slice_utf8_n", [](const Utf8Text &t, const Request &r) {
        return str_slice_utf8_n(t.bytes, t.size, r.start, r.end);
    });
    register_slices("str_span_utf8", [](const Utf8Text &t, const Request &r) {
        size_t from = 0;
        size_t to = 0;
        return str_span_utf8(t.bytes, static_cast<int32_t>(r.start), static_cast<int32_t>(r.end),
                             &from, &to) == 1
                   ? to
                   : 0;
    });
    register_slices("str_span_utf8_n", [](const Utf8Text &t, const Request &r) {
        size_t from = 0;
        size_t to = 0;
        return str_span_utf8_n(t.bytes, t.size, r.start, r.end, &from, &to) == 1 ? to : 0;
    });
    register_slices("glib",
                    [](const Utf8Text &t, const Request &r) { return glib_slice(t, r, false); });
    register_slices("glib_checked",
                    [](const Utf8Text &t, const Request &r) { return glib_slice(t, r, true); });
    register_slices("copy", [](const Utf8Text &t, const Request &r) {
        return plain_copy(t.bytes, r.from, r.count);
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
