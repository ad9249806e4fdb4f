// Heads, tails, counts and validation beside what a C program would otherwise
// use: simdjson's validator (the least a strict answer costs) for counting
// code points and validating; utf8proc's break test and ICU's break iterator,
// in the loops their users write, for counting clusters and for cutting a
// display name to 20 clusters. And the cost that must follow the result, not
// the text: 20-cluster heads and tails, and heads within 255 bytes, of small
// and of 64 MiB texts.
// Benchmark names are <case>/<implementation>/<text>/<bytes>.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "cluster_texts.h"
#include "shapes.h"
#include "str_slice.h"
#include "utf8_texts.h"

namespace {

constexpr size_t kName = 20;    // clusters in a display name's head
constexpr size_t kField = 255;  // bytes in a field's head
constexpr int64_t kMiB = 1 << 20;
// The sizes of the 20-cluster heads and tails.
constexpr std::initializer_list<int64_t> kShortAndLong = {64, 256, 1 << 10, 64 * kMiB};

// utf8proc: boundaries from the start, one code point at a time, until
// `wanted` clusters are complete; the byte offset where the last ends (or the
// text's end), with the clusters seen in *count. -1 on ill-formed text.
int64_t utf8proc_clusters(const Text &t, size_t wanted, size_t *count) {
    const auto *bytes = reinterpret_cast<const utf8proc_uint8_t *>(t.bytes);
    const auto size = static_cast<utf8proc_ssize_t>(t.size);
    int32_t state = 0;
    int32_t previous = -1;
    size_t seen = 0;
    utf8proc_ssize_t at = 0;
    while (at < size) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &cp);
        if (length < 0) {
            return -1;
        }
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, cp, &state) &&
            ++seen == wanted) {
            *count = seen;
            return at;
        }
        previous = cp;
        at += length;
    }
    *count = seen + (size > 0 ? 1 : 0);
    return at;
}

// ICU: a character break iterator made once and pointed at each text; the
// offset after `wanted` clusters (or the text's end), the clusters in *count.
int64_t icu_clusters(const Text &t, size_t wanted, size_t *count) {
    static UBreakIterator *iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, t.bytes, static_cast<int64_t>(t.size), &status);
    ubrk_setUText(iterator, &text, &status);
    int32_t at = ubrk_first(iterator);
    size_t seen = 0;
    while (seen < wanted) {
        const int32_t next = ubrk_next(iterator);
        if (next == UBRK_DONE) {
            break;
        }
        at = next;
        seen++;
    }
    utext_close(&text);
    *count = seen;
    return U_FAILURE(status) ? -1 : at;
}

// Code points: counting and validating against simdjson's validation, at
// 1 MiB and 64 MiB; heads within 255 bytes of 1 KiB and of 64 MiB.
void register_code_points() {
    for (Script script : {Script::ascii, Script::latin, Script::mixed, Script::cjk}) {
        const std::string name = script_name(script);
        add_at_sizes("count/str_count_utf8_n/" + name, {kMiB, 64 * kMiB},
                     [script](benchmark::State &s) {
                         const Utf8Text t = utf8_text(script, static_cast<size_t>(s.range(0)));
                         size_t count = 0;
                         if (str_count_utf8_n(t.bytes, t.size, &count) != 1 ||
                             static_cast<int64_t>(count) != t.chars) {
                             s.SkipWithError("wrong count");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(str_count_utf8_n(t.bytes, t.size, &count));
                             benchmark::DoNotOptimize(count);
                         }
                     });
        add_at_sizes("valid/str_valid_utf8_n/" + name, {kMiB, 64 * kMiB},
                     [script](benchmark::State &s) {
                         const Utf8Text t = utf8_text(script, static_cast<size_t>(s.range(0)));
                         if (str_valid_utf8_n(t.bytes, t.size) != t.size) {
                             s.SkipWithError("not all valid");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(str_valid_utf8_n(t.bytes, t.size));
                         }
                     });
        add_at_sizes("validate/simdjson/" + name, {kMiB, 64 * kMiB}, [script](benchmark::State &s) {
            const Utf8Text t = utf8_text(script, static_cast<size_t>(s.range(0)));
            for (auto _ : s) {
                benchmark::DoNotOptimize(simdjson::validate_utf8(t.bytes, t.size));
            }
        });
        add_at_sizes("field/str_head_utf8_n/" + name, {1 << 10, 64 * kMiB},
                     [script](benchmark::State &s) {
                         const Utf8Text t = utf8_text(script, static_cast<size_t>(s.range(0)));
                         size_t to = 0;
                         if (str_head_utf8_n(t.bytes, t.size, SIZE_MAX, kField, &to) != 1 ||
                             to > kField || to + 4 <= kField) {
                             s.SkipWithError("wrong head");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(
                                 str_head_utf8_n(t.bytes, t.size, SIZE_MAX, kField, &to));
                             benchmark::DoNotOptimize(to);
                         }
                     });
    }
}

// The clusters a head of `wanted` ends after: the text's own boundaries.
size_t head_end(const Text &t, size_t wanted) {
    const size_t clusters = t.starts.size() - 1;
    return t.starts[wanted < clusters ? wanted : clusters];
}

template <class Count>
void add_cluster_count(const std::string &impl, Kind kind, Count count_of) {
    add_at_sizes("count/" + impl + "/" + kind_name(kind), {kMiB},
                 [kind, count_of](benchmark::State &s) {
                     const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                     if (count_of(t) != t.starts.size() - 1) {
                         s.SkipWithError("wrong count");
                         return;
                     }
                     for (auto _ : s) {
                         benchmark::DoNotOptimize(count_of(t));
                     }
                 });
}

template <class Head>
void add_name(const std::string &impl, Kind kind, Head head) {
    add_at_sizes("name/" + impl + "/" + kind_name(kind), {64}, [kind, head](benchmark::State &s) {
        const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
        if (head(t) != head_end(t, kName)) {
            s.SkipWithError("wrong head");
            return;
        }
        for (auto _ : s) {
            benchmark::DoNotOptimize(head(t));
        }
    });
}

// Clusters: counting at 1 MiB against utf8proc and ICU; a display name's
// 20-cluster head (64 bytes, terminated, as names are) against the same; 20
// clusters from either end, and heads within 255 bytes, of small texts and
// of 64 MiB.
void register_clusters() {
    for (Kind kind : {Kind::ascii, Kind::combining, Kind::cjk, Kind::emoji}) {
        add_cluster_count("str_count_graphemes_n", kind, [](const Text &t) {
            size_t count = 0;
            return str_count_graphemes_n(t.bytes, t.size, &count) == 1 ? count : 0;
        });
        add_cluster_count("utf8proc", kind, [](const Text &t) {
            size_t count = 0;
            return utf8proc_clusters(t, SIZE_MAX, &count) < 0 ? 0 : count;
        });
        add_cluster_count("icu", kind, [](const Text &t) {
            size_t count = 0;
            return icu_clusters(t, SIZE_MAX, &count) < 0 ? 0 : count;
        });
        add_name("str_head_graphemes", kind, [](const Text &t) {
            size_t to = 0;
            return str_head_graphemes(t.bytes, kName, SIZE_MAX, &to) == 1 ? to : SIZE_MAX;
        });
        add_name("utf8proc", kind, [](const Text &t) {
            size_t count = 0;
            return static_cast<size_t>(utf8proc_clusters(t, kName, &count));
        });
        add_name("icu", kind, [](const Text &t) {
            size_t count = 0;
            return static_cast<size_t>(icu_clusters(t, kName, &count));
        });
        const std::string name = kind_name(kind);
        // The text's clusters go with each run, so that the ratios compare
        // 64 MiB with a short text whose head is 20 clusters too: no 64
        // bytes hold 20 emoji sequences.
        add_at_sizes("head/str_head_graphemes_n/" + name, kShortAndLong,
                     [kind](benchmark::State &s) {
                         const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                         size_t to = 0;
                         if (str_head_graphemes_n(t.bytes, t.size, kName, SIZE_MAX, &to) != 1 ||
                             to != head_end(t, kName)) {
                             s.SkipWithError("wrong head");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(
                                 str_head_graphemes_n(t.bytes, t.size, kName, SIZE_MAX, &to));
                             benchmark::DoNotOptimize(to);
                         }
                         s.counters["clusters"] = static_cast<double>(t.starts.size() - 1);
                     });
        add_at_sizes("tail/str_tail_graphemes_n/" + name, kShortAndLong,
                     [kind](benchmark::State &s) {
                         const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                         const size_t clusters = t.starts.size() - 1;
                         size_t from = 0;
                         if (str_tail_graphemes_n(t.bytes, t.size, kName, SIZE_MAX, &from) != 1 ||
                             from != t.starts[clusters > kName ? clusters - kName : 0]) {
                             s.SkipWithError("wrong tail");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(
                                 str_tail_graphemes_n(t.bytes, t.size, kName, SIZE_MAX, &from));
                             benchmark::DoNotOptimize(from);
                         }
                         s.counters["clusters"] = static_cast<double>(clusters);
                     });
        add_at_sizes("field/str_head_graphemes_n/" + name, {1 << 10, 64 * kMiB},
                     [kind](benchmark::State &s) {
                         const Text &t = text_of(kind, static_cast<size_t>(s.range(0)));
                         size_t to = 0;
                         if (str_head_graphemes_n(t.bytes, t.size, SIZE_MAX, kField, &to) != 1 ||
                             to > kField) {
                             s.SkipWithError("wrong head");
                             return;
                         }
                         for (auto _ : s) {
                             benchmark::DoNotOptimize(
                                 str_head_graphemes_n(t.bytes, t.size, SIZE_MAX, kField, &to));
                             benchmark::DoNotOptimize(to);
                         }
                     });
    }
}

}  // namespace

int main(int argc, char **argv) {
    register_code_points();
    register_clusters();
    return run_registered(argc, argv);
}
