// The range rules alone, worked on a string's length rather than its bytes:
// the reference that str_slice is held against.
#ifndef SLICE_MODEL_H
#define SLICE_MODEL_H

#include <cstdint>

struct ModelSlice {
    bool found;     // false: str_slice must return NULL
    int64_t from;   // first byte copied
    int64_t count;  // bytes copied, before the NUL
};

inline ModelSlice model_slice(int64_t len, int64_t start, int64_t end) {
    const ModelSlice none{false, 0, 0};
    if (len == 0 || start < -len || start > len - 1 || end < -len || end > len) {
        return none;
    }
    const int64_t from = start < 0 ? start + len : start;
    const int64_t to = end < 0 ? end + len : end;
    if (to <= from) {
        return none;
    }
    return ModelSlice{true, from, to - from};
}

#endif
