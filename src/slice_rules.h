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

// A buffer of `len` bytes the rules can work on, or nullptr: not NULL, not
// empty, and no longer than an int64 index can name.
inline const char *usable_buffer(const char *buf, size_t len) {
    return len == 0 || len > static_cast<size_t>(INT64_MAX) ? nullptr : buf;
}

// The two kinds of text every routine takes, as positions and an end.
// A NUL-terminated string, measured only when an index needs its end.
struct Terminated {
    const char *str;
    const char *data() const {
        return str;
    }
    uint64_t end() const {
        return std::strlen(str);
    }
};

// The first `len` bytes of `buf`, which needs no terminator.
struct KnownLength {
    const char *buf;
    size_t len;
    const char *data() const {
        return usable_buffer(buf, len);
    }
    uint64_t end() const {
        return len;
    }
};

// Magnitude of a negative index, INT64_MIN included.
inline uint64_t units_back(int64_t index) {
    return uint64_t{0} - static_cast<uint64_t>(index);
}

// Where no position is.
constexpr uint64_t kNowhere = UINT64_MAX;

// A walk's answer, a position in the text or nullptr, as an offset from its
// first byte. The walks read the text, so the length a caller gives is true.
inline uint64_t offset_of(const char *found, const char *text) {
    return found == nullptr ? kNowhere : static_cast<uint64_t>(found - text);
}

// Where a slice lies: byte offsets from data(), from < to.
struct Span {
    uint64_t from;
    uint64_t to;
};

// Two positions back from `from`, near and far units back: the far one, with
// the near one in at_near. In one walk where a kind of text has one (this
// overload, where backward_twice exists, is the better match for 0)...
template <class Text>
auto backward_both(const Text &text, uint64_t from, uint64_t near, uint64_t far, uint64_t &at_near,
                   int) -> decltype(text.backward_twice(from, near, far, at_near)) {
    return text.backward_twice(from, near, far, at_near);
}

// ...else in two, the second from the near one.
template <class Text>
uint64_t backward_both(const Text &text, uint64_t from, uint64_t near, uint64_t far,
                       uint64_t &at_near, long) {
    at_near = text.backward(from, near);
    return at_near == kNowhere ? kNowhere : text.backward(at_near, far - near);
}

// A non-negative index counts units forward from the first; a negative one
// counts back from the end, which only then is looked for. An index that runs
// off the text and an empty range both give false. So start lies in
// [-len, len - 1] and end in [-len, len] without len ever being counted unless
// an index is negative.
//
// Positions are byte offsets from data(), so that no pointer is ever formed
// outside the text, whatever length a caller claims. `Text` supplies:
//   data()                      the first byte, or nullptr for no text;
//   end()                       the offset one past the last unit (may scan for it);
//   forward(from, n, limit)     the offset n units on from `from`, reading nothing at
//                               or past `limit` (kNowhere: not known yet), or kNowhere;
//   backward(from, n)           the offset n units back from `from`, or kNowhere;
//   backward_twice(from, near, far, at_near)   where a kind has it: backward(from,
//                               far), with backward(from, near) in at_near, in one walk;
//   whole_units(from, to)       whether [from, to) holds whole, valid units alone.
// Units passed on a walk, and those in the slice, are the only ones examined.
template <class Text>
bool span_by_rules(const Text &text, int64_t start, int64_t end, Span &span) {
    if (text.data() == nullptr) {
        return false;
    }
    uint64_t from = kNowhere;
    uint64_t to = kNowhere;
    if (start >= 0 && end >= 0) {
        if (end <= start) {
            return false;
        }
        // From the start, the commonest request, without a walk's setup.
        from = start == 0 ? 0 : text.forward(0, static_cast<uint64_t>(start), kNowhere);
        if (from != kNowhere) {
            to = text.forward(from, static_cast<uint64_t>(end - start), kNowhere);
        }
    } else {
        const uint64_t last = text.end();
        if (start < 0 && end < 0) {
            if (end <= start) {
                return false;
            }
            from = backward_both(text, last, units_back(end), units_back(start), to, 0);
        } else if (start >= 0) {
            // The walk from each side leaves the run between them unseen.
            from = start == 0 ? 0 : text.forward(0, static_cast<uint64_t>(start), last);
            if (from != kNowhere) {
                to = text.backward(last, units_back(end));
            }
            if (to == kNowhere || to <= from || !text.whole_units(from, to)) {
                return false;
            }
        } else {
            // The walk to `to` covers the run it ends.
            from = text.backward(last, units_back(start));
            if (from != kNowhere) {
                to = text.forward(0, static_cast<uint64_t>(end), last);
            }
        }
    }
    if (from == kNowhere || to == kNowhere || to <= from) {
        return false;
    }
    span = Span{from, to};
    return true;
}

// The span routines' answer: 1 with the offsets stored, or 0 with both
// out-parameters untouched. A missing out-parameter is refused before any read.
template <class Text>
int span_out(const Text &text, int64_t start, int64_t end, size_t *from, size_t *to) {
    Span span{};
    if (from == nullptr || to == nullptr || !span_by_rules(text, start, end, span)) {
        return 0;
    }
    // Offsets inside a buffer the caller holds: they fit in size_t.
    *from = static_cast<size_t>(span.from);
    *to = static_cast<size_t>(span.to);
    return 1;
}

// The allocating routines' answer: the span's bytes in a fresh block, so that a
// slice and its span can never disagree.
template <class Text>
char *slice_by_rules(const Text &text, int64_t start, int64_t end) {
    Span span{};
    if (!span_by_rules(text, start, end, span)) {
        return nullptr;
    }
    return copy_run(text.data() + span.from, static_cast<size_t>(span.to - span.from));
}

}  // namespace str_slice_internal

#endif
