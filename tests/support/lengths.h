// Lengths that no buffer can have, where size_t can hold them at all.
#ifndef LENGTHS_H
#define LENGTHS_H

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<size_t> lengths_above_int64_max() {
#if SIZE_MAX > INT64_MAX
    return {size_t{INT64_MAX} + 1, SIZE_MAX - 1, SIZE_MAX};
#else
    return {};  // a 32-bit size_t stops below INT64_MAX
#endif
}

#endif
