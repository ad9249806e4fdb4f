// Clusters beside code points, on prose in the world's scripts: the spans of
// str_span_graphemes_n against str_span_utf8_n over the same bytes, walking
// forward and back, at 1 MiB and 64 MiB; and on short texts (64 B, 256 B)
// every span and slice of both against the least a strict answer costs,
// simdjson's validation of the whole text (with malloc + memcpy of the slice's
// bytes, for a slice). The kernel that ran is named in the context.
// Benchmark names are <shape>/<implementation>/<text>/<bytes>.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "baselines.h"
#include "cluster_texts.h"
#include "kernels/utf8_kernels.h"
#include "shapes.h"
#include "str_slice.h"

namespace {

constexpr int64_t kMiB = 1 << 20;

const Kind kEveryText[] = {Kind::ascii,  Kind::latin,      Kind::polish, Kind::cyrillic,
                           Kind::greek,  Kind::arabic,     Kind::hebrew, Kind::cjk,
                           Kind::hangul, Kind::devanagari, Kind::thai,   Kind::combining,
                           Kind::emoji};
const Kind kShortTexts[] = {Kind::ascii, Kind::latin, Kind::cjk, Kind::emoji};

int64_t code_points(const Text &t) {
    int64_t n = 0;
    for (size_t i = 0; i < t.size; i++) {
        n += (static_cast<unsigned char>(t.bytes[i]) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return n;
}

int64_t clusters(const Text &t) {
    return static_cast<int64_t>(t.starts.size() - 1);
}

// A request by units: the first 16, the last 16 by negative indexes, all but
// the last by non-negative and all but the last by negative ones, all.
struct Request {
    const char *shape;
    int64_t start;
    int64_t end;
};

std::vector<Request> requests(int64_t units, bool whole_only) {
    if (whole_only) {
        return {{"whole", 0, units}};
    }
    return {{"prefix", 0, 16},
            {"suffix", -17, -1},
            {"most", 0, units - 1},
            {"most_back", -units, -1},
            {"whole", 0, units}};
}

using SpanRoutine = int (*)(const char *, size_t, int64_t, int64_t, size_t *, size_t *);
using SliceRoutine = char *(*)(const char *, size_t, int64_t, int64_t);

struct Unit {
    const char *name;
    int64_t (*count)(const Text &);
    SpanRoutine span;
    SliceRoutine slice;
};

const Unit kUnits[] = {{"code_points", code_points, str_span_utf8_n, str_slice_utf8_n},
                       {"clusters", clusters, str_span_graphemes_n, str_slice_graphemes_n}};

// A benchmark's name, its parts joined by '/'.
std::string name_of(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string &part : parts) {
        if (!name.empty()) {
            name += '/';
        }
        name += part;
    }
    return name;
}

// The request of a shape, by the text's count of the unit.
Request request_of(const Unit &unit, const std::string &shape, const Text &t) {
    Request r{};
    for (const Request &each : requests(unit.count(t), false)) {
        if (shape == each.shape) {
            r = each;
        }
    }
    return r;
}

// A benchmark of the span of a shape of the text of a kind, at its size.
auto span_of(const Unit &unit, Kind kind, const std::string &shape) {
    return [unit, kind, shape](benchmark::State &s) {
        const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
        const Request r = request_of(unit, shape, t);
        size_t from = 0;
        size_t to = 0;
        if (unit.span(t.bytes, t.size, r.start, r.end, &from, &to) != 1) {
            s.SkipWithError("no span");
            return;
        }
        for (auto _ : s) {
            benchmark::DoNotOptimize(unit.span(t.bytes, t.size, r.start, r.end, &from, &to));
        }
    };
}

// Spans of every text at 1 MiB and 64 MiB: the whole text, 16 units from
// either end, and all but one unit found forward and back.
void register_long() {
    for (const Unit &unit : kUnits) {
        for (const Request &shape : requests(16, false)) {
            for (Kind kind : kEveryText) {
                const std::string which = shape.shape;
                add_at_sizes(name_of({which, std::string("span_") + unit.name, kind_name(kind)}),
                             {kMiB, 64 * kMiB}, span_of(unit, kind, which));
            }
        }
    }
}

// Short texts: validation of the whole, every span and slice, and for each
// slice its floor, validation then malloc + memcpy of its bytes.
void register_short() {
    for (Kind kind : kShortTexts) {
        add_at_sizes(name_of({"validate", "simdjson", kind_name(kind)}), {64, 256},
                     [kind](benchmark::State &s) {
                         const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(simdjson::validate_utf8(t.bytes, t.size));
                         }
                     });
        for (const Unit &unit : kUnits) {
            for (const char *shape : {"prefix", "suffix", "whole"}) {
                const std::string which = shape;
                const std::string tail = std::string(unit.name) + "/" + kind_name(kind);
                add_at_sizes(name_of({which, "span_" + tail}), {64, 256},
                             span_of(unit, kind, which));
                add_at_sizes(name_of({which, "slice_" + tail}), {64, 256},
                             [unit, kind, which](benchmark::State &s) {
                                 const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                                 const Request r = request_of(unit, which, t);
                                 for (auto _ : s) {
                                     char *got = unit.slice(t.bytes, t.size, r.start, r.end);
                                     benchmark::DoNotOptimize(got);
                                     std::free(got);
                                 }
                             });
                add_at_sizes(
                    name_of({which, "floor_" + tail}), {64, 256},
                    [unit, kind, which](benchmark::State &s) {
                        const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                        const Request r = request_of(unit, which, t);
                        size_t from = 0;
                        size_t to = 0;
                        unit.span(t.bytes, t.size, r.start, r.end, &from, &to);
                        for (auto _ : s) {
                            benchmark::DoNotOptimize(simdjson::validate_utf8(t.bytes, t.size));
                            char *copy = plain_copy(t.bytes, from, to - from);
                            benchmark::DoNotOptimize(copy);
                            std::free(copy);
                        }
                    });
            }
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    register_long();
    register_short();
    benchmark::AddCustomContext("str_slice_utf8_kernel", str_slice_internal::utf8_kernel().name);
    benchmark::AddCustomContext("simdjson_implementation",
                                simdjson::get_active_implementation()->name());
    return run_registered(argc, argv);
}
