// The range rules alone, worked on a string's length rather than its bytes:
// the reference that str_slice is held against.
#ifndef SLICE_MODEL_H
#define SLICE_MODEL_H

#include <cstdint>
#include <initializer_list>
#include <vector>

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

// Every index within 3 of [-len, len], then the given extremes.
inline std::vector<int64_t> indexes_around(int64_t len, std::initializer_list<int64_t> extremes) {
    std::vector<int64_t> out;
    for (int64_t i = -len - 3; i <= len + 3; i++) {
        out.push_back(i);
    }
    out.insert(out.end(), extremes);
    return out;
}

#endif
