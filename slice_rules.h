// The range rules, written once for every routine: bytes or characters, a
// terminated string or a buffer of known length. Internal; not installed.
#ifndef SLICE_RULES_H
#define SLICE_RULES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace str_slice_internal {

inline char *copy_run(const char *from, size_t count) {
    char *block = static_cast<char *>(std::malloc(count + 1));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, from, count);
    block[count] = '\0';
    return block;
}

// Magnitude of a negative index, INT64_MIN included.
inline uint64_t units_back(int64_t index) {
    return uint64_t{0} - static_cast<uint64_t>(index);
}

// A non-negative index counts units forward from the first; a negative one
// counts back from the end, which only then is looked for. An index that runs
// off the text, an empty range and a failed allocation all give NULL. So start
// lies in [-len, len - 1] and end in [-len, len] without len ever being counted
// unless an index is negative.
//
// `Text` supplies, for positions it hands out:
//   begin()                    the first unit;
//   end()                      one past the last (may scan for it);
//   forward(p, n, limit)       n units on from p, reading nothing at or past
//                              limit (nullptr: no limit but the text's end), or nullptr;
//   backward(p, n)             n units back from p, or nullptr;
//   whole_units(from, to)      whether [from, to) holds nothing but whole, valid units.
// Units passed on a walk, and those copied, are the only ones examined.
template <class Text>
char *slice_by_rules(const Text &text, int64_t start, int64_t end) {
    const char *first = text.begin();
    if (first == nullptr) {
        return nullptr;
    }
    if (start >= 0 && end >= 0) {
        if (end <= start) {
            return nullptr;
        }
        const char *from = text.forward(first, static_cast<uint64_t>(start), nullptr);
        const char *to = from == nullptr
                             ? nullptr
                             : text.forward(from, static_cast<uint64_t>(end - start), nullptr);
        return to == nullptr ? nullptr : copy_run(from, static_cast<size_t>(to - from));
    }
    const char *last = text.end();
    if (last == nullptr) {
        return nullptr;
    }
    const char *from = nullptr;
    const char *to = nullptr;
    if (start < 0 && end < 0) {
        if (end <= start) {
            return nullptr;
        }
        to = text.backward(last, units_back(end));
        from = to == nullptr ? nullptr : text.backward(to, units_back(start) - units_back(end));
    } else if (start >= 0) {
        // The walk from each side leaves the run between them unseen.
        from = text.forward(first, static_cast<uint64_t>(start), last);
        to = from == nullptr ? nullptr : text.backward(last, units_back(end));
        if (to == nullptr || to <= from || !text.whole_units(from, to)) {
            return nullptr;
        }
    } else {
        // The walk to `to` covers the run it ends.
        from = text.backward(last, units_back(start));
        to = from == nullptr ? nullptr : text.forward(first, static_cast<uint64_t>(end), last);
    }
    if (from == nullptr || to == nullptr || to <= from) {
        return nullptr;
    }
    return copy_run(from, static_cast<size_t>(to - from));
}

}  // namespace str_slice_internal

#endif
