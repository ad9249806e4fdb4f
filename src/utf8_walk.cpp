#include "utf8_walk.h"

#include <cstddef>
#include <cstring>

#include "kernels/utf8_kernels.h"

namespace str_slice_internal {

namespace {

using Byte = unsigned char;
using utf8_detail::announced_length;
using utf8_detail::is_continuation;
using utf8_detail::well_formed;

enum class Stop { done, ill_formed, out_of_bytes };

constexpr uint64_t kHighBits = 0x8080808080808080U;

uint64_t load_word(const Byte *p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

#if defined(__GNUC__)
#define STR_SLICE_VECTOR_WALK 1
// Sixteen bytes at a time with the compiler's portable vectors (SSE2 on
// x86-64, NEON on ARM, plain words elsewhere). A byte's role follows from it
// and the three before it, so a block is checked whole and its characters
// counted without a branch per character. Each comparison gives 0xFF or 0.
typedef Byte Block __attribute__((vector_size(16)));
typedef signed char Mask __attribute__((vector_size(16)));

Block load_block(const Byte *p) {
    Block block;
    std::memcpy(&block, p, sizeof block);
    return block;
}

uint64_t lanes_set(Mask mask) {
    uint64_t halves[2];
    const Mask ones = mask & 1;
    std::memcpy(halves, &ones, sizeof halves);
    return ((halves[0] + halves[1]) * 0x0101010101010101U) >> 56;
}

bool any_set(Mask mask) {
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Moves p over whole blocks while at least 16 characters are wanted, so that
// each block lies inside the characters the walk must pass. p starts and ends
// on a character's first byte, with three bytes already walked before it:
// they are read again, as the predecessors of the block's first bytes. False
// when a block holds an ill-formed character.
bool walk_blocks(const Byte *&p, const Byte *limit, uint64_t &n) {
    while (n >= 16 && limit - p >= 16) {
        // ASCII, with no character to finish: by two words and the three
        // bytes before, cheaper than the vectors.
        if (((load_word(p) | load_word(p + 8)) & kHighBits) == 0 && p[-1] < 0xC0U &&
            p[-2] < 0xE0U && p[-3] < 0xF0U) {
            p += 16;
            n -= 16;
            continue;
        }
        const Block x = load_block(p);
        const Block before1 = load_block(p - 1);
        const Block before2 = load_block(p - 2);
        const Block before3 = load_block(p - 3);
        const Mask wanted = (before1 >= 0xC0) | (before2 >= 0xE0) | (before3 >= 0xF0);
        const Mask continuation = (x >= 0x80) & (x < 0xC0);
        const Mask wrong = (wanted ^ continuation) | (x >= 0xF5) | (x == 0xC0) | (x == 0xC1) |
                           ((before1 == 0xE0) & (x < 0xA0)) |  // overlong
                           ((before1 == 0xED) & (x > 0x9F)) |  // surrogate
                           ((before1 == 0xF0) & (x < 0x90)) |  // overlong
                           ((before1 == 0xF4) & (x > 0x8F));   // above U+10FFFF
        if (any_set(wrong)) {
            return false;
        }
        n -= 16 - lanes_set(continuation);
        p += 16;
    }
    // A character begun in the last block and not ended there: start it again.
    for (unsigned back = 1; back <= 3; back++) {
        const Byte b = p[-static_cast<ptrdiff_t>(back)];
        if (b >= 0xC0U && announced_length(b) > back) {
            p -= back;
            n++;
            break;
        }
        if (!is_continuation(b)) {
            break;
        }
    }
    return true;
}
#endif

// Four bytes, the first highest.
uint32_t word_at(const Byte *p) {
    return utf8_detail::first_byte_highest(reinterpret_cast<const char *>(p));
}

// Whether three bytes, the first highest, are a well-formed character: lead E0
// to EF, two continuation bytes, not overlong (below E0 A0 80) and not a
// surrogate (ED A0 80 to ED BF BF).
bool three_byte_char(uint32_t bytes) {
    return (bytes & 0xF0C0C0U) == 0xE08080U && bytes >= 0xE0A080U && bytes - 0xEDA080U >= 0x2000U;
}

// Moves p over a run of well-formed three-byte characters (CJK, Hangul, kana,
// most scripts of South and Southeast Asia), a word each: read only while four
// more characters are wanted, so that the word lies inside them whatever they
// are. One that is not such is left to the caller, to take or to refuse.
// The loop works on copies: p and n may live where any byte read could be,
// so a step on them would be stored before every read.
void take_three_byte_run(const Byte *&p, const Byte *limit, uint64_t &n) {
    const Byte *at = p;
    uint64_t left = n;
    while (left >= 4 && limit - at >= 4 && three_byte_char(word_at(at) >> 8)) {
        at += 3;
        left--;
    }
    p = at;
    n = left;
}

// The same backward: the word ends with the character.
void take_three_byte_run_back(const Byte *begin, const Byte *&at, uint64_t &n) {
    while (n >= 4 && at - begin >= 4 && three_byte_char(word_at(at - 4) & 0xFFFFFFU)) {
        at -= 3;
        n--;
    }
}

// Inlined into both loops that take it, where a call would cost more than
// most steps.
#if defined(__GNUC__)
#define STR_SLICE_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define STR_SLICE_INLINE __forceinline
#else
#define STR_SLICE_INLINE inline
#endif

// One step of the walk: eight ASCII bytes where eight more characters are
// wanted (so that the read stays inside the characters the walk must pass
// anyway), or one character, and after a three-byte one the run of them that
// follows, where the kernel takes no block. Stop::done when it was taken.
STR_SLICE_INLINE Stop step(const Byte *&p, const Byte *limit, uint64_t &n) {
    if (n >= 8 && limit - p >= 8 && (load_word(p) & kHighBits) == 0) {
        p += 8;
        n -= 8;
        return Stop::done;
    }
    if (p == limit) {
        return Stop::out_of_bytes;
    }
    if (*p < 0x80U) {
        p++;
        n--;
        return Stop::done;
    }
    const unsigned length = announced_length(*p);
    if (length == 0) {
        return Stop::ill_formed;
    }
    if (static_cast<size_t>(limit - p) < length) {
        return Stop::out_of_bytes;
    }
    if (!well_formed(p, length)) {
        return Stop::ill_formed;
    }
    p += length;
    n--;
    if (length == 3 && n < kKernelBlock) {
        take_three_byte_run(p, limit, n);
    }
    return Stop::done;
}

// Moves p over up to n characters inside [p, limit), counting them off n.
// The wide steps read the three bytes before them, so they wait until p is
// three bytes past `readable`, where the text's bytes begin. Aligned: 16
// code points of French from the start took 8.0 or 10.1 ns by where the
// linker had put it, 8.4 to 8.6 here.
STR_SLICE_LINE_ALIGNED Stop walk_forward(const Byte *&p, const Byte *limit, uint64_t &n,
                                         const Byte *readable) {
    const Byte *begin = readable;
    const Utf8Kernel &kernel = utf8_kernel();
    bool wide_steps_taken = false;
    while (n > 0) {
        // Too few wanted for any block: the steps alone, with no more tests.
        if (n < 16) {
            while (n > 0) {
                const Stop stop = step(p, limit, n);
                if (stop != Stop::done) {
                    return stop;
                }
            }
            break;
        }
        // The kernel goes as far as whole blocks go, once; the steps below
        // take what is left.
        if (!wide_steps_taken && n >= kKernelBlock && p - begin >= 3 &&
            static_cast<size_t>(limit - p) >= kKernelBlock) {
            wide_steps_taken = true;
            if (!kernel.forward(p, limit, n)) {
                return Stop::ill_formed;
            }
            continue;
        }
        if (p - begin >= 3 && limit - p >= 16) {
            if (kernel.forward_steps != nullptr) {
                if (!kernel.forward_steps(p, limit, n)) {
                    return Stop::ill_formed;
                }
                continue;
            }
#if defined(STR_SLICE_VECTOR_WALK)
            if (!walk_blocks(p, limit, n)) {
                return Stop::ill_formed;
            }
            continue;
#endif
        }
        const Stop stop = step(p, limit, n);
        if (stop != Stop::done) {
            return stop;
        }
    }
    return Stop::done;
}

Stop walk_forward(const Byte *&p, const Byte *limit, uint64_t &n) {
    return walk_forward(p, limit, n, p);
}

}  // namespace

const char *utf8_forward(const char *p, uint64_t n, const char *limit) {
    const auto *at = reinterpret_cast<const Byte *>(p);
    if (walk_forward(at, reinterpret_cast<const Byte *>(limit), n) != Stop::done) {
        return nullptr;
    }
    return reinterpret_cast<const char *>(at);
}

const char *utf8_forward_terminated(const char *p, uint64_t n) {
    // [at, known) holds no NUL: there the walk may take its wide steps. The
    // characters still wanted take at least a byte each, and the one at `at`
    // as many as its lead announces, so the string is measured that far and
    // no further, a bounded piece at a time so that each piece is walked
    // while it is still in cache. A few characters are not worth measuring:
    // they are walked a byte at a time, and a NUL stops that walk by being
    // neither a lead nor a continuation byte.
    constexpr uint64_t kPiece = 16384;
    constexpr uint64_t kFew = 32;
    const auto *begin = reinterpret_cast<const Byte *>(p);
    const Byte *at = begin;
    const Byte *known = begin;
    while (n >= kFew) {
        switch (walk_forward(at, known, n, begin)) {
            case Stop::done:
                return reinterpret_cast<const char *>(at);
            case Stop::ill_formed:
                return nullptr;
            case Stop::out_of_bytes:
                break;
        }
        const uint64_t wanted =
            at == known ? n : announced_length(*at) + (n - 1) - static_cast<uint64_t>(known - at);
        const size_t more = ::strnlen(reinterpret_cast<const char *>(known),
                                      static_cast<size_t>(wanted < kPiece ? wanted : kPiece));
        if (more == 0) {
            return nullptr;  // the string ends first, or inside a character
        }
        known += more;
    }
    for (; n > 0; n--) {
        const unsigned length = announced_length(*at);
        if (length == 0 || *at == 0) {
            return nullptr;
        }
        for (unsigned i = 1; i < length; i++) {
            if (!is_continuation(at[i])) {
                return nullptr;
            }
        }
        if (!well_formed(at, length)) {
            return nullptr;
        }
        at += length;
    }
    return reinterpret_cast<const char *>(at);
}

const char *utf8_backward(const char *first, const char *p, uint64_t n) {
    const auto *begin = reinterpret_cast<const Byte *>(first);
    const auto *at = reinterpret_cast<const Byte *>(p);
    if (!utf8_kernel().backward(begin, at, n)) {
        return nullptr;
    }
    while (n > 0) {
        if (n >= 8 && at - begin >= 8 && (load_word(at - 8) & kHighBits) == 0) {
            at -= 8;
            n -= 8;
            continue;
        }
        if (at == begin) {
            return nullptr;
        }
        // Back over at most three continuation bytes to the lead.
        const Byte *lead = at - 1;
        while (is_continuation(*lead)) {
            if (lead == begin || at - lead == 4) {
                return nullptr;
            }
            --lead;
        }
        const auto length = static_cast<unsigned>(at - lead);
        if (announced_length(*lead) != length || !well_formed(lead, length)) {
            return nullptr;
        }
        at = lead;
        n--;
        if (length == 3) {
            take_three_byte_run_back(begin, at, n);
        }
    }
    return reinterpret_cast<const char *>(at);
}

bool utf8_whole(const char *from, const char *to) {
    const auto *at = reinterpret_cast<const Byte *>(from);
    const auto *limit = reinterpret_cast<const Byte *>(to);
    uint64_t unlimited = UINT64_MAX;
    return walk_forward(at, limit, unlimited) == Stop::out_of_bytes && at == limit;
}

const char *utf8_head(const char *p, const char *end, uint64_t units, uint64_t bytes) {
    const auto *begin = reinterpret_cast<const Byte *>(p);
    const auto available = static_cast<uint64_t>(end - p);
    // The walk reads nothing at or past the budget's end.
    const Byte *limit = begin + (bytes < available ? bytes : available);
    const Byte *at = begin;
    uint64_t n = units;
    switch (walk_forward(at, limit, n)) {
        case Stop::done:
            return reinterpret_cast<const char *>(at);
        case Stop::ill_formed:
            return nullptr;
        case Stop::out_of_bytes:
            break;
    }
    if (at == limit) {
        return reinterpret_cast<const char *>(at);  // the budget or the text ends here
    }
    // A character begun inside and not ended there: the length its lead
    // announces says whether the budget leaves it out or the text cuts it short.
    const bool over_budget = static_cast<uint64_t>(at - begin) + announced_length(*at) > bytes;
    return over_budget ? reinterpret_cast<const char *>(at) : nullptr;
}

const char *utf8_head_terminated(const char *p, uint64_t units, uint64_t bytes) {
    // As utf8_forward_terminated: measured no further than the characters
    // still wanted can take, nor past the budget.
    constexpr uint64_t kPiece = 16384;
    constexpr uint64_t kFew = 32;
    const auto *begin = reinterpret_cast<const Byte *>(p);
    const Byte *at = begin;
    const Byte *known = begin;
    uint64_t n = units;
    while (n >= kFew) {
        switch (walk_forward(at, known, n, begin)) {
            case Stop::done:
                return reinterpret_cast<const char *>(at);
            case Stop::ill_formed:
                return nullptr;
            case Stop::out_of_bytes:
                break;
        }
        const auto measured = static_cast<uint64_t>(known - begin);
        uint64_t wanted =
            at == known ? n : announced_length(*at) + (n - 1) - static_cast<uint64_t>(known - at);
        wanted = wanted < bytes - measured ? wanted : bytes - measured;
        wanted = wanted < kPiece ? wanted : kPiece;
        const size_t more =
            wanted == 0 ? 0 : ::strnlen(reinterpret_cast<const char *>(known), wanted);
        if (more == 0) {
            // The text or the budget ends at `known`; a character begun
            // before it is over the budget, or cut short by the text.
            if (at == known || static_cast<uint64_t>(at - begin) + announced_length(*at) > bytes) {
                return reinterpret_cast<const char *>(at);
            }
            return nullptr;
        }
        known += more;
    }
    for (; n > 0; n--) {
        const auto used = static_cast<uint64_t>(at - begin);
        if (used == bytes || *at == 0) {
            return reinterpret_cast<const char *>(at);
        }
        const unsigned length = announced_length(*at);
        if (length == 0) {
            return nullptr;
        }
        if (used + length > bytes) {
            return reinterpret_cast<const char *>(at);
        }
        for (unsigned i = 1; i < length; i++) {
            if (!is_continuation(at[i])) {
                return nullptr;
            }
        }
        if (!well_formed(at, length)) {
            return nullptr;
        }
        at += length;
    }
    return reinterpret_cast<const char *>(at);
}

const char *utf8_tail(const char *first, const char *p, uint64_t units, uint64_t bytes) {
    const auto *begin = reinterpret_cast<const Byte *>(first);
    const auto *at = reinterpret_cast<const Byte *>(p);
    const bool budgeted = bytes < static_cast<uint64_t>(at - begin);
    // Nothing before the budget's start is read.
    const Byte *window = budgeted ? at - bytes : begin;
    uint64_t n = units;
    if (!utf8_kernel().backward(window, at, n)) {
        return nullptr;
    }
    while (n > 0) {
        if (n >= 8 && at - window >= 8 && (load_word(at - 8) & kHighBits) == 0) {
            at -= 8;
            n -= 8;
            continue;
        }
        if (at == window) {
            return reinterpret_cast<const char *>(at);
        }
        const Byte *lead = at - 1;
        while (is_continuation(*lead)) {
            if (at - lead == 4) {
                return nullptr;
            }
            if (lead == window) {
                // A character that starts before the budget is left out; at
                // the text's start, bytes that start none are ill-formed.
                return budgeted ? reinterpret_cast<const char *>(at) : nullptr;
            }
            --lead;
        }
        const auto length = static_cast<unsigned>(at - lead);
        if (announced_length(*lead) != length || !well_formed(lead, length)) {
            return nullptr;
        }
        at = lead;
        n--;
    }
    return reinterpret_cast<const char *>(at);
}

bool utf8_count(const char *from, const char *to, uint64_t &count) {
    const auto *at = reinterpret_cast<const Byte *>(from);
    const auto *limit = reinterpret_cast<const Byte *>(to);
    uint64_t n = UINT64_MAX;
    if (walk_forward(at, limit, n) != Stop::out_of_bytes || at != limit) {
        return false;
    }
    count = UINT64_MAX - n;
    return true;
}

size_t utf8_valid_prefix(const char *from, const char *to) {
    // A piece at a time, each starting on a character's first byte, so that
    // a piece the walk refuses is walked again a character at a time from
    // its start to find the first byte that breaks. A piece of whole blocks,
    // walked with the bytes before it as the first block's predecessors,
    // leaves no tail to walk a character at a time.
    constexpr size_t kPiece = 16384;
    static_assert(kPiece % kKernelBlock == 0, "pieces of whole blocks");
    const auto *begin = reinterpret_cast<const Byte *>(from);
    const auto *end = reinterpret_cast<const Byte *>(to);
    const Byte *at = begin;
    for (;;) {
        const Byte *piece = at;
        const Byte *limit = static_cast<size_t>(end - at) > kPiece ? at + kPiece : end;
        uint64_t n = UINT64_MAX;
        const Stop stop = walk_forward(at, limit, n, begin);
        if (stop == Stop::out_of_bytes && at == end) {
            return static_cast<size_t>(end - begin);
        }
        if (stop == Stop::out_of_bytes && limit != end && at != piece) {
            continue;  // the next piece starts at the character the limit cut
        }
        at = piece;
        while (at < end) {
            const unsigned length = announced_length(*at);
            if (length == 0 || static_cast<size_t>(end - at) < length || !well_formed(at, length)) {
                break;
            }
            at += length;
        }
        return static_cast<size_t>(at - begin);
    }
}

}  // namespace str_slice_internal
