// Bit arithmetic on runs of ones, which the kernels' blocks of joining text
// (Indic conjuncts, emoji sequences) find their rules' runs by. Internal; not
// installed.
#ifndef BIT_RUNS_H
#define BIT_RUNS_H

#include <cstdint>

namespace str_slice_internal {

// Where the bits of `from` lie among the runs of ones of `runs`: each run
// from such a bit up to the first zero above it, taken in the carry that
// adding the bit makes.
inline uint64_t carried(uint64_t runs, uint64_t from) {
    return ((runs + from) ^ runs) & runs;
}

}  // namespace str_slice_internal

#endif
