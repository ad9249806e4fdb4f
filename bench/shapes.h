// What the benchmarks share: the three shapes of slice they time, the
// statistic they keep from repeated runs, and the text sizes.
#ifndef SHAPES_H
#define SHAPES_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

enum class Shape { prefix, suffix, whole };

inline const char *shape_name(Shape shape) {
    switch (shape) {
        case Shape::prefix:
            return "prefix";
        case Shape::suffix:
            return "suffix";
        case Shape::whole:
            break;
    }
    return "whole";
}

// Noise only ever adds time, so across repetitions the fastest run is the estimate.
inline double fastest(const std::vector<double> &times) {
    return *std::min_element(times.begin(), times.end());
}

// What the character and cluster benchmarks run each case at: texts of 64 B
// to 64 MiB, keeping the fastest repetition. For Benchmark::Apply.
inline void over_text_sizes(benchmark::internal::Benchmark *bench) {
    bench->ComputeStatistics("min", fastest)
        ->ArgName("bytes")
        ->Arg(64)
        ->Arg(1 << 10)
        ->Arg(1 << 16)
        ->Arg(1 << 20)
        ->Arg(1 << 26);
}

#endif
