// str_slice_utf8 and str_slice_utf8_n, and their spans, beside GLib and the
// floor on the same texts: a 16-character prefix, a 16-character suffix by
// negative indexes, and the whole text, from 64 B to 64 MiB of ASCII,
// accented Latin, mixed and CJK text. The walks alone, against the fastest
// validator (simdjson's, which only validates): 16 characters near the end by
// non-negative indexes (a forward walk over nearly all the text) and 16 near
// the start by negative indexes (the same backward).
// Benchmark names are <shape>/<implementation>/<script>/<bytes>.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "baselines.h"
#include "kernels/utf8_kernels.h"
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

// A validator's answer.
bool release(bool valid) {
    return valid;
}

// The walks' shapes, beside the three both benchmarks share.
enum class Walk { near_end, near_start };

Request request_for(Walk walk, const Utf8Text &text) {
    if (walk == Walk::near_end) {
        const size_t from = byte_of_char(text, text.chars - 17);
        return {text.chars - 17, text.chars - 1, from, byte_of_char(text, text.chars - 1) - from};
    }
    return {-text.chars, 16 - text.chars, 0, byte_of_char(text, 16)};
}

const char *shape_name(Walk walk) {
    return walk == Walk::near_end ? "near_end" : "near_start";
}

constexpr Script kScripts[] = {Script::ascii, Script::latin, Script::mixed, Script::cjk};

template <class Case, class Slice>
void register_case(Case shape, const char *implementation, Slice slice) {
    for (Script script : kScripts) {
        const std::string name =
            std::string(shape_name(shape)) + "/" + implementation + "/" + script_name(script);
        benchmark::RegisterBenchmark(name.c_str(), [shape, script, slice](benchmark::State &state) {
            const Utf8Text text = utf8_text(script, static_cast<size_t>(state.range(0)));
            const Request r = request_for(shape, text);
            for (auto _ : state) {
                auto result = slice(text, r);
                benchmark::DoNotOptimize(result);
                if (!release(result)) {
                    state.SkipWithError("no result");
                    break;
                }
            }
        })->Apply(over_text_sizes);
    }
}

template <class Slice>
void register_slices(const char *implementation, Slice slice) {
    for (Shape shape : {Shape::prefix, Shape::suffix, Shape::whole}) {
        register_case(shape, implementation, slice);
    }
}

// simdjson's validation, the limit a walk that also counts is held to.
bool simdjson_valid(const Utf8Text &text) {
    return simdjson::validate_utf8(text.bytes, text.size);
}

char *simdjson_valid_copy(const Utf8Text &text) {
    return simdjson_valid(text) ? plain_copy(text.bytes, 0, text.size) : nullptr;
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
    for (Walk walk : {Walk::near_end, Walk::near_start}) {
        register_case(walk, "str_slice_utf8_n", [](const Utf8Text &t, const Request &r) {
            return str_slice_utf8_n(t.bytes, t.size, r.start, r.end);
        });
    }
    register_case(Shape::whole, "simdjson_validate",
                  [](const Utf8Text &t, const Request & /*r*/) { return simdjson_valid(t); });
    register_case(Shape::whole, "simdjson_validate_copy",
                  [](const Utf8Text &t, const Request & /*r*/) { return simdjson_valid_copy(t); });
    // Which kernels the run measured: ours, and the one simdjson chose.
    benchmark::AddCustomContext("str_slice_utf8_kernel", str_slice_internal::utf8_kernel().name);
    benchmark::AddCustomContext("simdjson_implementation",
                                simdjson::get_active_implementation()->name());

    return run_registered(argc, argv);
}
