// What both benchmarks share: the three shapes of slice they time, and the
// statistic they keep from repeated runs.
#ifndef SHAPES_H
#define SHAPES_H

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

#endif
