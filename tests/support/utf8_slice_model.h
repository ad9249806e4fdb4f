// What str_slice_utf8 and str_slice_utf8_n must return for any bytes: the range
// rules over characters, where only the characters a walk passes or the slice
// copies are looked at. Both indexes non-negative look at the well-formed
// prefix alone, both negative at the well-formed suffix alone; mixed signs
// look at everything.
#ifndef UTF8_SLICE_MODEL_H
#define UTF8_SLICE_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "slice_model.h"
#include "utf8_model.h"

struct Utf8ModelSlice {
    bool found;   // false: the routine must return NULL
    size_t from;  // byte offsets of the slice
    size_t to;
};

inline Utf8ModelSlice utf8_model_slice(const std::string &bytes, int64_t start, int64_t end) {
    std::vector<size_t> starts;
    if (start < 0 && end < 0) {
        starts = well_formed_suffix(bytes);
    } else if ((start >= 0 && end >= 0) || is_well_formed(bytes)) {
        starts = well_formed_prefix(bytes);
    } else {
        return {false, 0, 0};
    }
    const auto chars = static_cast<int64_t>(starts.size() - 1);
    const ModelSlice want = model_slice(chars, start, end);
    if (!want.found) {
        return {false, 0, 0};
    }
    return {true, starts[static_cast<size_t>(want.from)],
            starts[static_cast<size_t>(want.from + want.count)]};
}

#endif
