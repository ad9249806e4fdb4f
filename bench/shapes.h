// What the benchmarks share: the three shapes of slice they time, the
// statistic they keep from repeated runs, the text sizes, how a case is
// registered at some of them, and how the cases run.
#ifndef SHAPES_H
#define SHAPES_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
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

// A case at each of the given text sizes, keeping the fastest repetition.
template <class Run>
void add_at_sizes(const std::string &name, std::initializer_list<int64_t> sizes, Run run) {
    auto *bench = benchmark::RegisterBenchmark(name.c_str(), run);
    bench->ComputeStatistics("min", fastest)->ArgName("bytes");
    for (int64_t size : sizes) {
        bench->Arg(size);
    }
}

// Runs the cases registered, as the command line asks; 1 for an option it
// does not know.
inline int run_registered(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif
