#include "grapheme_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grapheme_properties.h"
#include "kernels/utf8_kernels.h"
#include "utf8_walk.h"

namespace str_slice_internal {

namespace {

constexpr uint8_t gcb(uint8_t props) {
    return props & kGcbMask;
}

constexpr uint8_t incb(uint8_t props) {
    return props & kIncbMask;
}

constexpr bool ext_pict(uint8_t props) {
    return (props & kExtPict) != 0;
}

constexpr bool is_control(uint8_t g) {
    return g == kGcbCR || g == kGcbLF || g == kGcbControl;
}

// What the rules that look at one code point on each side say of a pair of
// Grapheme_Cluster_Break values (GB3 to GB9b), and GB999's break after them;
// `maybe` where GB9c, GB11 or GB12/13 may still join the pair.
enum Verdict : uint8_t { kBreaks, kJoins, kMaybe };

constexpr Verdict verdict_of(unsigned l, unsigned r) {
    if (l == kGcbCR && r == kGcbLF) {
        return kJoins;  // GB3
    }
    if (is_control(static_cast<uint8_t>(l)) || is_control(static_cast<uint8_t>(r))) {
        return kBreaks;  // GB4, GB5
    }
    if ((l == kGcbL && (r == kGcbL || r == kGcbV || r == kGcbLV || r == kGcbLVT)) ||  // GB6
        ((l == kGcbLV || l == kGcbV) && (r == kGcbV || r == kGcbT)) ||                // GB7
        ((l == kGcbLVT || l == kGcbT) && r == kGcbT) ||                               // GB8
        r == kGcbExtend || r == kGcbZWJ || r == kGcbSpacingMark ||                    // GB9, GB9a
        l == kGcbPrepend) {                                                           // GB9b
        return kJoins;
    }
    // GB9c's and GB11's left side is an Extend or a ZWJ, their right side
    // Other; GB12/13 pair regional indicators.
    const bool look_back = ((l == kGcbExtend || l == kGcbZWJ) && r == kGcbOther) ||
                           (l == kGcbRegionalIndicator && r == kGcbRegionalIndicator);
    return look_back ? kMaybe : kBreaks;
}

struct VerdictTable {
    Verdict of[16][16];
};

constexpr VerdictTable verdict_table() {
    VerdictTable table{};
    for (unsigned l = 0; l < 16; l++) {
        for (unsigned r = 0; r < 16; r++) {
            table.of[l][r] = verdict_of(l, r);
        }
    }
    return table;
}

constexpr VerdictTable kVerdicts = verdict_table();

enum class Pair : uint8_t { breaks, joins, look_back };

// What the rules say of two adjacent code points from the two alone;
// look_back where GB9c, GB11 or GB12/13 may join them, which depends on what
// lies before the left one.
constexpr Pair pair_of(uint8_t left, uint8_t right) {
    switch (kVerdicts.of[gcb(left)][gcb(right)]) {
        case kBreaks:
            return Pair::breaks;
        case kJoins:
            return Pair::joins;
        case kMaybe:
            break;
    }
    const bool conjunct =
        incb(right) == kIncbConsonant && (incb(left) == kIncbExtend || incb(left) == kIncbLinker);
    const bool emoji = ext_pict(right) && gcb(left) == kGcbZWJ;
    const bool flags = gcb(left) == kGcbRegionalIndicator && gcb(right) == kGcbRegionalIndicator;
    return conjunct || emoji || flags ? Pair::look_back : Pair::breaks;
}

constexpr unsigned kPropsValues = 128;  // every property byte is below kExtPict << 1
static_assert((kGcbMask | kIncbMask | kExtPict) < kPropsValues, "property bytes fit 7 bits");
// What any rule reads of the code point left of a pair: its GCB and InCB
// values; its Extended_Pictographic bit matters on the right alone.
constexpr uint8_t kSeenProps = kGcbMask | kIncbMask;

// pair_of for every pair of property bytes, so that the walk back asks it of
// each code point in one load.
struct PairTable {
    Pair of[kSeenProps + 1][kPropsValues];
};

constexpr PairTable pair_table() {
    PairTable table{};
    for (unsigned l = 0; l <= kSeenProps; l++) {
        for (unsigned r = 0; r < kPropsValues; r++) {
            table.of[l][r] = pair_of(static_cast<uint8_t>(l), static_cast<uint8_t>(r));
        }
    }
    return table;
}

constexpr PairTable kPairs = pair_table();

constexpr Pair pair_rule(uint8_t left, uint8_t right) {
    return kPairs.of[left & kSeenProps][right];
}

// What a forward walk carries of the text behind it, for the rules that look
// back: GB9c's conjunct, GB11's emoji sequence, GB12/13's regional indicators.
// None of these runs crosses a boundary, so a walk from a boundary starts
// afresh.
struct Behind {
    uint8_t last = 0;
    bool odd_flags = false;  // an odd number of regional indicators ends here
    uint8_t emoji = 0;       // 1: ExtPict Extend*; 2: and then ZWJ
    uint8_t conjunct = 0;    // 1: Consonant [Extend Linker]*; 2: with a Linker

    constexpr bool joins(uint8_t right) const {
        if (right == 0) {
            return gcb(last) == kGcbPrepend;
        }
        switch (pair_rule(last, right)) {
            case Pair::joins:
                return true;
            case Pair::breaks:
                return false;
            case Pair::look_back:
                break;
        }
        return (incb(right) == kIncbConsonant && conjunct == 2) ||
               (ext_pict(right) && emoji == 2) ||
               (gcb(right) == kGcbRegionalIndicator && odd_flags);
    }

    constexpr void push(uint8_t props) {
        if (props == 0) {
            *this = Behind{};
            return;
        }
        const uint8_t g = gcb(props);
        odd_flags = g == kGcbRegionalIndicator && !odd_flags;
        if (ext_pict(props)) {
            emoji = 1;
        } else if (emoji == 1 && (g == kGcbExtend || g == kGcbZWJ)) {
            emoji = g == kGcbZWJ ? 2 : 1;
        } else {
            emoji = 0;
        }
        const uint8_t c = incb(props);
        if (c == kIncbConsonant) {
            conjunct = 1;
        } else if (conjunct != 0 && c == kIncbLinker) {
            conjunct = 2;
        } else if (c != kIncbExtend) {
            conjunct = 0;
        }
        last = props;
    }
};

// The forward walk as a state machine, derived from Behind at compile time:
// each Behind a walk can reach is a state, and each state and property byte
// give whether a boundary comes before the code point and the state after
// it, in one byte. One lookup a code point instead of the rules' branches.
// What Behind keeps of its last code point but no rule reads (its
// Extended_Pictographic bit, outside kSeenProps) is dropped, so that equal
// futures are one state.

constexpr unsigned state_key(const Behind &b) {
    return b.last | (b.odd_flags ? 1U : 0U) << 6 | unsigned{b.emoji} << 7 |
           unsigned{b.conjunct} << 9;
}
constexpr unsigned kStateKeys = 1U << 11;

// What the rules read of the last code point: its Grapheme_Cluster_Break, and
// its Indic_Conjunct_Break only where GB9c may look at it, after Extend or ZWJ.
constexpr uint8_t seen_of(uint8_t props) {
    const uint8_t g = gcb(props);
    return g == kGcbExtend || g == kGcbZWJ ? static_cast<uint8_t>(props & kSeenProps) : g;
}

constexpr Behind after(Behind b, unsigned props) {
    b.push(static_cast<uint8_t>(props));
    b.last = seen_of(b.last);
    return b;
}

// Property bytes the data can hold: tools/gen_grapheme_tables.py refuses
// data where InCB Extend or Linker is not GCB Extend or ZWJ, or InCB
// Consonant or Extended_Pictographic not GCB Other. The machine's other
// columns are never read.
constexpr bool possible(unsigned props) {
    const auto p = static_cast<uint8_t>(props);
    const bool joiner = gcb(p) == kGcbExtend || gcb(p) == kGcbZWJ;
    if ((incb(p) == kIncbExtend || incb(p) == kIncbLinker) && !joiner) {
        return false;
    }
    return !((incb(p) == kIncbConsonant || ext_pict(p)) && gcb(p) != kGcbOther);
}

// Every reachable Behind, in the order a breadth-first walk from Behind{}
// meets them; Behind{} is state 0.
template <unsigned Capacity>
struct Reachable {
    Behind states[Capacity]{};
    unsigned count = 0;
};

template <unsigned Capacity>
constexpr Reachable<Capacity> reachable() {
    Reachable<Capacity> r;
    bool seen[kStateKeys]{};
    r.states[r.count++] = Behind{};
    seen[state_key(Behind{})] = true;
    for (unsigned i = 0; i < r.count; i++) {
        for (unsigned props = 0; props < kPropsValues; props++) {
            if (!possible(props)) {
                continue;
            }
            const Behind next = after(r.states[i], props);
            if (!seen[state_key(next)]) {
                seen[state_key(next)] = true;
                if (r.count < Capacity) {
                    r.states[r.count] = next;
                }
                r.count++;
            }
        }
    }
    return r;
}

constexpr unsigned kStates = reachable<256>().count;
static_assert(kStates * kPropsValues <= 0x10000, "a state's row fits 16 bits");

// A state is named by where its row of the step table begins, so that a step
// is an add and a load, with no multiply on the way from state to state; and
// whether a boundary comes before the code point is a table of its own, so
// that the way from state to state needs no mask either (a code point at a
// time, that way is what the walk waits on).
struct ForwardMachine {
    uint16_t next[kStates * kPropsValues];     // the next state's row
    uint8_t boundary[kStates * kPropsValues];  // 1 where a cluster begins at the code point
    uint8_t last_gcb[kStates];                 // the last code point's Grapheme_Cluster_Break
};

constexpr ForwardMachine forward_machine() {
    const Reachable<kStates> r = reachable<kStates>();
    ForwardMachine m{};
    uint8_t index_of[kStateKeys]{};
    for (unsigned i = 0; i < kStates; i++) {
        index_of[state_key(r.states[i])] = static_cast<uint8_t>(i);
    }
    for (unsigned i = 0; i < kStates; i++) {
        m.last_gcb[i] = gcb(r.states[i].last);
        for (unsigned props = 0; props < kPropsValues; props++) {
            if (!possible(props)) {
                continue;
            }
            m.boundary[i * kPropsValues + props] =
                r.states[i].joins(static_cast<uint8_t>(props)) ? 0 : 1;
            m.next[i * kPropsValues + props] = static_cast<uint16_t>(
                index_of[state_key(after(r.states[i], props))] * kPropsValues);
        }
    }
    return m;
}

constexpr ForwardMachine kForward = forward_machine();
constexpr unsigned kStart = 0;  // Behind{}: after a plain code point, or none
static_assert(kForward.next[kStart + 0] == kStart, "a plain code point leaves kStart");

constexpr uint64_t kHighBits = 0x8080808080808080U;
constexpr uint64_t kOnes = 0x0101010101010101U;

// The high bit of each byte of `word` that is not ASCII or is a CR, and
// perhaps of a form feed in the byte above a CR (the borrow), so that a run
// counted up to the first of them is never longer than it is.
uint64_t ascii_stops(uint64_t word) {
    const uint64_t cr = word ^ (kOnes * 0x0D);
    return (word | ((cr - kOnes) & ~cr)) & kHighBits;
}

// Eight ASCII bytes with no CR: each begins a cluster of its own, whatever
// follows, and so does the first unless what precedes it joins (a Prepend, or
// a CR before an LF).
bool ascii_without_cr(const char *p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return ascii_stops(word) == 0;
}

// How many of the eight bytes at p, from the first, are ASCII other than CR:
// each of them but the first begins a cluster of its own, and the first does
// where what precedes it lets an ASCII run open. Never more than there are; on
// a big-endian machine a form feed right before a CR may be counted short.
unsigned ascii_run_length(const char *p) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    defined(__ORDER_BIG_ENDIAN__)
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const uint64_t stops = ascii_stops(word);
    if (stops == 0) {
        return 8;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<unsigned>(__builtin_ctzll(stops)) / 8;
#else
    return static_cast<unsigned>(__builtin_clzll(stops)) / 8;
#endif
#else
    unsigned k = 0;
    while (k < 8 && static_cast<unsigned char>(p[k]) < 0x80U && p[k] != '\r') {
        k++;
    }
    return k;
#endif
}

// The same for the eight bytes before q, from the last: how many of them in a
// row end at q. Never more than there are.
unsigned ascii_run_before(const char *q) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    defined(__ORDER_BIG_ENDIAN__)
    uint64_t word = 0;
    std::memcpy(&word, q - 8, sizeof word);
    const uint64_t stops = ascii_stops(word);
    if (stops == 0) {
        return 8;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<unsigned>(__builtin_clzll(stops)) / 8;
#else
    return static_cast<unsigned>(__builtin_ctzll(stops)) / 8;
#endif
#else
    unsigned k = 0;
    while (k < 8 && static_cast<unsigned char>(q[-1 - static_cast<int>(k)]) < 0x80U &&
           q[-1 - static_cast<int>(k)] != '\r') {
        k++;
    }
    return k;
#endif
}

// How many of the `most` bytes at p, from the first, are ASCII other than CR,
// reading no byte past them: eight at a time, the last eight overlapping the
// ones before. At the start of a cache line, so that where its loop falls
// does not move with code elsewhere: 64 bytes of ASCII as one span took 8.4
// or 9.0 ns by where the linker had put it, 7.9 here.
STR_SLICE_LINE_ALIGNED size_t ascii_run_within(const char *p, size_t most) {
    size_t k = 0;
    for (; k + 8 <= most; k += 8) {
        const unsigned run = ascii_run_length(p + k);
        if (run != 8) {
            return k + run;
        }
    }
    if (k == most) {
        return k;
    }
    if (most >= 8) {
        return most - 8 + ascii_run_length(p + most - 8);
    }
    for (; k < most; k++) {
        const auto b = static_cast<unsigned char>(p[k]);
        if (b >= 0x80U || b == '\r') {
            break;
        }
    }
    return k;
}

// Short requests over ASCII, the commonest there are (names, fields, log
// lines), without the walk's setup: the `wanted`-th boundary from q, where a
// boundary lies before q[0] if it is ASCII and counts as the first, and
// `limit` is the text's end. Each boundary after it needs an ASCII byte other
// than CR before it and an ASCII byte or the end after it. Reads q[0] to
// q[wanted - 1], the code point after the result, and no more; nullptr where
// the bytes are not such, for the walk to answer.
const char *ascii_boundary_ahead(const char *q, uint64_t wanted, const char *limit) {
    const uint64_t before_last = wanted - 1;
    const auto room = static_cast<uint64_t>(limit - q);
    if (before_last > room ||
        ascii_run_within(q, static_cast<size_t>(before_last)) != before_last) {
        return nullptr;
    }
    if (before_last == room) {
        return limit;
    }
    return static_cast<unsigned char>(q[before_last]) < 0x80U ? q + before_last : nullptr;
}

// Short requests back over ASCII, as ascii_boundary_ahead: the n-th boundary
// back from p needs ASCII bytes other than CR from the one before it, and an
// ASCII last byte; the text's start is one. nullptr where the bytes are not
// such, or n is past a block, for the walk to answer.
const char *ascii_boundary_back(const char *first, const char *p, uint64_t n) {
    const auto room = static_cast<uint64_t>(p - first);
    if (n == 0 || n > kKernelBlock || room < n || static_cast<unsigned char>(p[-1]) >= 0x80U) {
        return nullptr;
    }
    const size_t before_start = room > n ? 1 : 0;
    const auto checked = static_cast<size_t>(n) - 1 + before_start;
    return ascii_run_within(p - n - before_start, checked) == checked ? p - n : nullptr;
}

// Whether the 16 bytes at p hold an E0 byte, the lead of the Indic rows.
bool holds_e0(const char *p) {
    uint64_t words[2] = {};
    std::memcpy(words, p, sizeof words);
    const uint64_t x = words[0] ^ (kOnes * 0xE0);
    const uint64_t y = words[1] ^ (kOnes * 0xE0);
    return ((((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighBits) != 0;
}

// The state after a run of ASCII bytes with no CR, which depends on its last
// byte alone.
unsigned state_after_ascii(char last) {
    return kForward.next[kStart + grapheme_properties_ascii(static_cast<unsigned char>(last))];
}

bool opens_ascii_run(unsigned state) {
    const uint8_t last = kForward.last_gcb[state / kPropsValues];
    return last != kGcbPrepend && last != kGcbCR;
}

// Whether the kernel's plain blocks count a cluster's start at a character
// with these properties after the byte `before`: each but a mark, which
// begins one only after a control below 0x80 (GB4), as the kernel sees it.
struct KernelStart {
    bool mark;
    unsigned begins;
};
KernelStart kernel_start(uint8_t props, char before) {
    const bool mark = gcb(props) == kGcbExtend || gcb(props) == kGcbSpacingMark;
    const auto b = static_cast<unsigned char>(before);
    return {mark, !mark || b < 0x20U || b == 0x7FU ? 1U : 0U};
}

// A plain three-byte character at q (CJK, kana and the like), which after
// another like it is a cluster of its own and leaves the walk in kStart: lead
// E1 to EC, EE or EF, which take any continuation bytes, and no property. The
// bytes are checked in order, so a NUL stops it.
bool plain_three_byte(const char *q) {
    const auto b0 = static_cast<unsigned char>(q[0]);
    if (b0 < 0xE1U || b0 == 0xEDU || b0 > 0xEFU ||
        (static_cast<unsigned char>(q[1]) & 0xC0U) != 0x80U ||
        (static_cast<unsigned char>(q[2]) & 0xC0U) != 0x80U) {
        return false;
    }
    const uint32_t c = (b0 & 0x0FU) << 12 | (static_cast<unsigned char>(q[1]) & 0x3FU) << 6 |
                       (static_cast<unsigned char>(q[2]) & 0x3FU);
    return grapheme_properties(c) == 0;
}

// The three bytes that end right before q, first to last, read from the
// last so that nothing before them is, and nothing before first: false where
// the last two are not both continuation bytes.
struct LastThree {
    unsigned char lead, second, third;
};
inline bool three_bytes_before(const char *first, const char *q, LastThree &bytes) {
    if (q - first < 3) {
        return false;
    }
    // Each byte is read only once the one after it is a continuation byte.
    bytes.third = static_cast<unsigned char>(q[-1]);
    if (!utf8_detail::is_continuation(bytes.third)) {
        return false;
    }
    bytes.second = static_cast<unsigned char>(q[-2]);
    if (!utf8_detail::is_continuation(bytes.second)) {
        return false;
    }
    bytes.lead = static_cast<unsigned char>(q[-3]);
    return true;
}

// The same for the character that ends right before q, its bytes read from
// the last, so that nothing before it is; nothing before first either.
bool plain_three_byte_before(const char *first, const char *q) {
    LastThree b{};
    return three_bytes_before(first, q, b) &&
           grapheme_plain_three_byte(uint32_t{b.lead} << 24 | uint32_t{b.second} << 16 |
                                     uint32_t{b.third} << 8);
}

// Whether every character of a three-byte row (its first two bytes) is a
// cluster of its own beside any other such (a Hangul syllable, or a
// character with no property).
inline bool own_three_byte_row(unsigned lead, unsigned second) {
    const unsigned row = (lead & 0x0FU) << 6 | (second & 0x3FU);
    return (kGraphemeThreeByteRows.own[row >> 3] >> (row & 7) & 1U) != 0;
}

// A three-byte character of such a row that ends right before q; read as
// plain_three_byte_before reads.
inline bool own_three_byte_before(const char *first, const char *q) {
    LastThree b{};
    return three_bytes_before(first, q, b) && (b.lead & 0xF0U) == 0xE0U &&
           own_three_byte_row(b.lead, b.second);
}
// The same from the four bytes before q read at once, first byte highest.
inline bool own_three_byte_ending(uint32_t w) {
    return (w & 0xF0C0C0U) == 0xE08080U && own_three_byte_row(w >> 16, w >> 8);
}

// A two-byte character with no property (most letters of Cyrillic, Greek,
// Arabic, Hebrew and the like) that ends right before q, which after another
// like it is a cluster of its own; its bytes read from the last, nothing
// before first. An overlong one (C0, C1) is left out with the ASCII range.
bool plain_two_byte_before(const char *first, const char *q) {
    if (q - first < 2) {
        return false;
    }
    const auto c1 = static_cast<unsigned char>(q[-1]);
    if (!utf8_detail::is_continuation(c1)) {
        return false;
    }
    const auto c2 = static_cast<unsigned char>(q[-2]);
    if ((c2 & 0xE0U) != 0xC0U) {
        return false;
    }
    const unsigned cp = (c2 & 0x1FU) << 6 | (c1 & 0x3FU);
    return (kGraphemeTwoByteBits.left_out[cp >> 3] >> (cp & 7) & 1U) == 0;
}

// The length and properties of the code point whose bytes begin v (the
// first byte highest), its four bytes read at once: most four-byte text is
// emoji, F0 9F, whose properties come from one load. 0 where v begins no
// well-formed code point of two to four bytes.
inline unsigned wide_properties(uint32_t v, uint8_t &props) {
    if (v >= 0xF0000000U && (v & 0xFFFFC0C0U) == 0xF09F8080U) {
        props = grapheme_properties_emoji((v >> 2 & 0xFC0U) | (v & 0x3FU));
        return 4;
    }
    uint32_t cp = 0;
    const unsigned length = utf8_decode_wide(v, cp);
    props = length != 0 ? grapheme_properties(cp) : 0;
    return length;
}

// The properties of the well-formed character at q, or of the one that ends
// at q; for the walk after a kernel's plain blocks, which checked them.
uint8_t properties_at(const char *q) {
    const auto lead = static_cast<unsigned char>(*q);
    if (lead < 0x80U) {
        return grapheme_properties_ascii(lead);
    }
    uint32_t cp = 0;
    utf8_decode(q, 4, cp);
    return grapheme_properties(cp);
}

uint8_t properties_before(const char *q) {
    const char *lead = q - 1;
    while (utf8_detail::is_continuation(static_cast<unsigned char>(*lead))) {
        --lead;
    }
    return properties_at(lead);
}

// The code point that ends right before q, where its bytes alone say it is
// well-formed: one to three of them, or an emoji's four (F0 9F). Its length
// and properties, or 0 where it is none of these; reads nothing before first.
inline unsigned decode_common_before(const char *first, const char *q, uint8_t &props) {
    const ptrdiff_t room = q - first;
    if (room < 1) {
        return 0;
    }
    const auto c1 = static_cast<unsigned char>(q[-1]);
    if (c1 < 0x80U) {
        props = grapheme_properties_ascii(c1);
        return 1;
    }
    if (room < 2 || !utf8_detail::is_continuation(c1)) {
        return 0;
    }
    const auto c2 = static_cast<unsigned char>(q[-2]);
    if (c2 >= 0xC2U && c2 <= 0xDFU) {
        props = grapheme_properties((c2 & 0x1FU) << 6 | (c1 & 0x3FU));
        return 2;
    }
    if (room < 3 || !utf8_detail::is_continuation(c2)) {
        return 0;
    }
    const auto c3 = static_cast<unsigned char>(q[-3]);
    const uint32_t low = (c2 & 0x3FU) << 6 | (c1 & 0x3FU);
    const uint32_t cp = (c3 & 0x0FU) << 12 | low;
    if ((c3 & 0xF0U) == 0xE0U && cp >= 0x800U && (cp < 0xD800U || cp > 0xDFFFU)) {
        props = grapheme_properties(cp);
        return 3;
    }
    if (c3 == 0x9FU && room >= 4 && static_cast<unsigned char>(q[-4]) == 0xF0U) {
        props = grapheme_properties_emoji(low);
        return 4;
    }
    return 0;
}

// As decode_common_before, from the four bytes before q read at once, where
// q - 4 is no earlier than first and the walk examines those bytes anyway.
inline unsigned decode_common_word_before(const char *q, uint8_t &props) {
    const uint32_t w = utf8_detail::first_byte_highest(q - 4);
    if ((w & 0x80U) == 0) {
        props = grapheme_properties_ascii(static_cast<unsigned char>(w));
        return 1;
    }
    if ((w & 0xE0C0U) == 0xC080U && (w & 0x1E00U) != 0) {
        props = grapheme_properties((w >> 2 & 0x7C0U) | (w & 0x3FU));
        return 2;
    }
    const uint32_t low = (w >> 2 & 0xFC0U) | (w & 0x3FU);
    if ((w & 0xF0C0C0U) == 0xE08080U) {
        const uint32_t cp = (w >> 4 & 0xF000U) | low;
        if (cp >= 0x800U && (cp < 0xD800U || cp > 0xDFFFU)) {
            props = grapheme_properties(cp);
            return 3;
        }
        return 0;
    }
    if ((w & 0xFFFFC0C0U) == 0xF09F8080U) {
        props = grapheme_properties_emoji(low);
        return 4;
    }
    return 0;
}

// The same for any code point, through the full decoder where the bytes
// alone do not say: 0 where it is ill-formed.
inline unsigned decode_properties_before(const char *first, const char *q, uint8_t &props) {
    const unsigned common = decode_common_before(first, q, props);
    if (common != 0) {
        return common;
    }
    uint32_t cp = 0;
    const unsigned length = utf8_decode_before(first, q, cp);
    props = length != 0 ? grapheme_properties(cp) : 0;
    return length;
}

// After a kernel's plain blocks are refused, the walk tries again only after
// this many bytes, doubled at each refusal in a row up to the last.
constexpr unsigned kPlainRetryShifts = 6;

bool kernel_has_plain_steps(const Utf8Kernel &kernel) {
    return kernel.plain_forward != no_plain_forward;
}

// The text ahead of a forward walk that ends at a known limit.
struct AheadBounded {
    const char *limit;
    bool ends_at(const char *q) const {
        return q == limit;
    }
    unsigned decode(const char *q, uint32_t &cp) const {
        return utf8_decode(q, static_cast<size_t>(limit - q), cp);
    }
    size_t room(const char *q, uint64_t /*wanted*/, uint64_t /*enough*/ = 0) const {
        return static_cast<size_t>(limit - q);
    }
    bool holds(const char *q, size_t bytes) const {
        return static_cast<size_t>(limit - q) >= bytes;
    }
    // Whether `bytes` at q may be read at once: only where that many wanted
    // boundaries lie ahead, so that the walk examines them anyway.
    bool readable(const char *q, size_t bytes, uint64_t wanted) const {
        return wanted >= bytes && holds(q, bytes);
    }
    // How many code points from q may be taken with no test for the end, the
    // n-th boundary or a short read, where at least kStretchFrom clusters are
    // wanted: each takes at most four bytes and one wanted boundary, and four
    // bytes may be read at each.
    static constexpr uint64_t kStretchFrom = 4;
    uint64_t free_steps(const char *q, uint64_t wanted) const {
        const auto bytes = static_cast<uint64_t>(limit - q) / 4;
        return bytes < wanted - 3 ? bytes : wanted - 3;
    }
};

// The text ahead of a forward walk on a NUL-terminated string: [.., known)
// holds no NUL. It is measured no further than the bytes the walk must
// examine anyway, a bounded piece at a time.
struct AheadTerminated {
    const char *known;
    static bool ends_at(const char *q) {
        return *q == '\0';
    }
    static unsigned decode(const char *q, uint32_t &cp) {
        return utf8_decode(q, SIZE_MAX, cp);
    }
    // Bytes checked in order stop at the NUL, which is no continuation byte.
    static bool holds(const char * /*q*/, size_t /*bytes*/) {
        return true;
    }
    size_t room(const char *q, uint64_t wanted, uint64_t enough = 8) {
        constexpr uint64_t kPiece = 16384;
        if (known < q) {
            known = q;
        }
        const auto have = static_cast<uint64_t>(known - q);
        if (have < enough && wanted > have) {
            const uint64_t more = wanted - have < kPiece ? wanted - have : kPiece;
            known += ::strnlen(known, static_cast<size_t>(more));
        }
        return static_cast<size_t>(known - q);
    }
    // Whether `bytes` at q may be read at once: only bytes already measured.
    // Most calls find them measured; asking that first, before room's own
    // bookkeeping, saves instructions on every wide character.
    bool readable(const char *q, size_t bytes, uint64_t wanted) {
        return (known >= q && static_cast<size_t>(known - q) >= bytes) || room(q, wanted) >= bytes;
    }
    // As for a known limit, over the bytes measured. Measuring costs a call,
    // and no more than the wanted clusters' bytes may be measured: a short
    // walk goes without.
    static constexpr uint64_t kStretchFrom = 64;
    uint64_t free_steps(const char *q, uint64_t wanted) {
        const uint64_t bytes = room(q, wanted, 256) / 4;
        return bytes < wanted - 3 ? bytes : wanted - 3;
    }
};

// The n-th boundary after the boundary p. A boundary is known once the code
// point after it has been examined; each wanted boundary takes at least a
// byte, so the bytes [q, q + n - found) are examined whatever the text holds.
template <class Ahead, bool kStretches>
const char *walk_forward(Ahead &ahead, const char *p, uint64_t n, GraphemeReach *reach) {
    if (n == 0) {
        return p;
    }
    if (ahead.ends_at(p)) {
        if (reach != nullptr) {
            *reach = GraphemeReach{p, 0};
        }
        return nullptr;
    }
    uint32_t cp = 0;
    unsigned length = ahead.decode(p, cp);
    if (length == 0) {
        return nullptr;
    }
    unsigned state = kForward.next[kStart + grapheme_properties(cp)];
    const char *q = p + length;
    uint64_t found = 0;
    const Utf8Kernel &kernel = utf8_kernel();
    const bool plain_steps = kernel_has_plain_steps(kernel);
    // Where the kernel is tried next, in bytes from p: the three bytes before
    // a block are read with it.
    uint64_t plain_from = 3;
    unsigned refusals = 0;
    // Blocks whose code points join by rules that look back (Indic
    // conjuncts, emoji sequences), where the kernel has them; each kind
    // with its own retry schedule.
    struct JoiningSteps {
        bool (*step)(const unsigned char *&, const unsigned char *, uint64_t &, unsigned);
        uint64_t from;
        unsigned refusals;
    };
    JoiningSteps indic{kernel.indic_forward, 3, 0};
    JoiningSteps emoji{kernel.emoji_forward, 3, 0};
    // Which block step goes first: the one for the text a walk begins in, or
    // the one that took the last blocks, until it refuses one, so that Thai,
    // whose marks the plain blocks take too, goes the faster way, and other
    // text pays for no other try.
    enum class Kind { plain, indic, emoji };
    Kind first = Kind::plain;
    if (cp >= kGraphemeIndicFirst && cp < kGraphemeIndicFirst + 128 * kGraphemeIndicRows) {
        first = Kind::indic;
    } else if (cp >= kGraphemeEmojiFirst && cp < kGraphemeEmojiFirst + kGraphemeEmojiCount) {
        first = Kind::emoji;
    }
    enum class Blocks { none, taken, ill_formed };
    for (;;) {
        const auto walked = static_cast<uint64_t>(q - p);
        // From a code point that carries nothing past itself, as its class
        // tells the kernel (elsewhere, the next code point is tried).
        const auto joining_blocks = [&](JoiningSteps &steps, Kind kind) {
            if (steps.step == nullptr || walked < steps.from) {
                return Blocks::none;
            }
            const size_t room = ahead.room(q, n - found, kKernelBlock);
            if (room < kKernelBlock) {
                steps.from = walked + (kKernelBlock << steps.refusals);
                return Blocks::none;
            }
            const uint8_t last = properties_before(q);
            if (gcb(last) == kGcbCR || gcb(last) == kGcbPrepend ||
                state != kForward.next[kStart + last]) {
                steps.from = walked + 1;
                return Blocks::none;
            }
            const auto *at = reinterpret_cast<const unsigned char *>(q);
            const uint64_t wanted = n - found - 1;
            uint64_t beyond = wanted;
            const unsigned before = (incb(last) == kIncbConsonant ? kIndicConsonant : 0U) |
                                    (is_control(gcb(last)) ? kIndicAfterControl : 0U) |
                                    ((last & kExtPict) != 0 ? kEmojiAfterPictograph : 0U) |
                                    (gcb(last) == kGcbRegionalIndicator ? kEmojiAfterFlag : 0U);
            if (!steps.step(at, at + room, beyond, before)) {
                return Blocks::ill_formed;
            }
            const char *to = reinterpret_cast<const char *>(at);
            if (to == q) {
                steps.from = walked + (kKernelBlock << steps.refusals);
                steps.refusals += steps.refusals < kPlainRetryShifts ? 1 : 0;
                first = first == kind ? Kind::plain : first;
                return Blocks::none;
            }
            found += wanted - beyond;
            state = kForward.next[kStart + properties_before(to)];
            q = to;
            steps.refusals = 0;
            first = kind;
            return Blocks::taken;
        };
        // Whole blocks of characters that are each a cluster of their own or
        // a mark joining the one before, by the kernel, while more than a
        // block of clusters is wanted. The kernel judges the first character
        // by the byte before it alone, the state by what precedes: where they
        // differ, the state's answer replaces the kernel's, and a mark after a
        // control that is not ASCII is left to the walk.
        const auto plain_blocks = [&]() {
            if (!plain_steps || walked < plain_from) {
                return Blocks::none;
            }
            const size_t room = ahead.room(q, n - found, kKernelBlock);
            const auto *at = reinterpret_cast<const unsigned char *>(q);
            const uint64_t wanted = n - found - 1;
            uint64_t beyond = wanted;
            unsigned first_begins = 0;
            unsigned kernel_begins = 0;
            if (room >= kKernelBlock) {
                const uint8_t first = properties_at(q);
                first_begins = kForward.boundary[state + first];
                const KernelStart kernel_first = kernel_start(first, q[-1]);
                kernel_begins = kernel_first.begins;
                // With windows after the blocks where the clusters so far took
                // two bytes or less each: a window of CJK or emoji holds too
                // few for its cost.
                const auto blocks =
                    kernel.plain_forward_windows != nullptr && walked <= 2 * found + 2
                        ? kernel.plain_forward_windows
                        : kernel.plain_forward;
                if ((!kernel_first.mark || kernel_begins == first_begins) &&
                    !blocks(at, at + room, beyond)) {
                    return Blocks::ill_formed;
                }
            }
            const char *to = reinterpret_cast<const char *>(at);
            if (to == q) {
                plain_from = walked + (kKernelBlock << refusals);
                refusals += refusals < kPlainRetryShifts ? 1 : 0;
                return Blocks::none;
            }
            found += wanted - beyond - kernel_begins + first_begins;
            state = kForward.next[kStart + properties_before(to)];
            q = to;
            refusals = 0;
            return Blocks::taken;
        };
        // Blocks only while more than a block of clusters is wanted, which
        // a short walk never is: it pays for no try at each code point.
        if (n - found > kKernelBlock) {
            Blocks blocks = first == Kind::plain   ? plain_blocks()
                            : first == Kind::indic ? joining_blocks(indic, Kind::indic)
                                                   : joining_blocks(emoji, Kind::emoji);
            const Kind tried = first;
            if (blocks == Blocks::none && tried != Kind::plain) {
                blocks = plain_blocks();
            }
            if (blocks == Blocks::none && tried != Kind::indic) {
                blocks = joining_blocks(indic, Kind::indic);
            }
            if (blocks == Blocks::none && tried != Kind::emoji) {
                blocks = joining_blocks(emoji, Kind::emoji);
            }
            if (blocks == Blocks::ill_formed) {
                return nullptr;
            }
            if (blocks == Blocks::taken) {
                continue;
            }
        }
        // Code points by the stretch while no end test is needed: those that
        // need more care, or eight ASCII bytes and more, go on below; where
        // the kernel may take blocks, no further than where it is tried again.
        uint64_t steps =
            !kStretches || n - found < Ahead::kStretchFrom ? 0 : ahead.free_steps(q, n - found);
        if (plain_steps && n - found > kKernelBlock && steps > 0) {
            uint64_t next_try = plain_from;
            if (indic.step != nullptr && indic.from < next_try) {
                next_try = indic.from;
            }
            if (emoji.step != nullptr && emoji.from < next_try) {
                next_try = emoji.from;
            }
            const uint64_t until = next_try > walked ? next_try - walked : 1;
            steps = steps < until ? steps : until;
        }
        for (; steps != 0; steps--) {
            const auto first = static_cast<unsigned char>(*q);
            uint8_t props = 0;
            if (first < 0x80U) {
                // An ASCII run, taken whole up to the first byte that is not
                // (a lone one among other scripts is not worth the try).
                if (static_cast<unsigned char>(q[1]) < 0x80U && steps >= 8 &&
                    opens_ascii_run(state)) {
                    const unsigned run = ascii_run_length(q);
                    if (run == 8) {
                        break;
                    }
                    if (run > 1) {
                        found += run;
                        q += run;
                        state = state_after_ascii(q[-1]);
                        steps -= run - 1;
                        continue;
                    }
                }
                length = 1;
                props = grapheme_properties_ascii(first);
            } else {
                length = wide_properties(utf8_detail::first_byte_highest(q), props);
                if (length == 0) {
                    break;
                }
            }
            found += kForward.boundary[state + props];
            state = kForward.next[state + props];
            q += length;
            // More plain three-byte characters: most by their first two
            // bytes alone (a CJK ideograph's), the rest one by one.
            if (length == 3 && props == 0) {
                for (; steps > 1; steps--) {
                    if (!grapheme_plain_three_byte(utf8_detail::first_byte_highest(q)) &&
                        !plain_three_byte(q)) {
                        break;
                    }
                    found++;
                    q += 3;
                }
            }
        }
        if (ahead.ends_at(q)) {
            if (++found == n) {
                return q;
            }
            if (reach != nullptr) {
                *reach = GraphemeReach{q, found};
            }
            return nullptr;
        }
        const auto lead = static_cast<unsigned char>(*q);
        uint8_t props = 0;
        if (lead < 0x80U) {
            // An ASCII run, while more than eight clusters are wanted (a lone
            // ASCII byte among other scripts is not worth the try).
            size_t room = 0;
            if (n - found > 8 && ahead.holds(q, 2) && static_cast<unsigned char>(q[1]) < 0x80U &&
                opens_ascii_run(state) && (room = ahead.room(q, n - found)) >= 8) {
                const unsigned run = ascii_run_length(q);
                if (run == 8) {
                    // Where no more than a block is wanted, the run at once,
                    // up to the byte after the n-th boundary's.
                    if (n - found <= kKernelBlock) {
                        const uint64_t before_last = n - found - 1;
                        const size_t run_ends = ascii_run_within(
                            q, before_last < room ? static_cast<size_t>(before_last) : room);
                        q += run_ends;
                        if (run_ends == before_last &&
                            (ahead.ends_at(q) || static_cast<unsigned char>(*q) < 0x80U)) {
                            return q;
                        }
                        found += run_ends;
                        state = state_after_ascii(q[-1]);
                        continue;
                    }
                    // Whole 64-byte blocks of them first, by the UTF-8 kernel,
                    // while more than a block is wanted; then eight.
                    const auto *at = reinterpret_cast<const unsigned char *>(q);
                    uint64_t beyond = n - found - 1;
                    kernel.plain_ascii(at, at + room, beyond);
                    const char *to = reinterpret_cast<const char *>(at);
                    if (to == q) {
                        to = q + 8;
                    }
                    found += static_cast<uint64_t>(to - q);
                    q = to;
                    state = state_after_ascii(q[-1]);
                    continue;
                }
                if (run > 1) {
                    found += run;
                    q += run;
                    state = state_after_ascii(q[-1]);
                    continue;
                }
            }
            length = 1;
            props = grapheme_properties_ascii(lead);
        } else {
            length = ahead.readable(q, 4, n - found)
                         ? wide_properties(utf8_detail::first_byte_highest(q), props)
                         : 0;
            if (length == 0) {
                length = ahead.decode(q, cp);
                if (length == 0) {
                    return nullptr;
                }
                props = grapheme_properties(cp);
            }
        }
        found += kForward.boundary[state + props];
        if (found == n) {
            return q;
        }
        state = kForward.next[state + props];
        q += length;
        // After a plain three-byte character, more like it, where no stretch
        // follows to take them faster.
        if (length == 3 && props == 0 && (!kStretches || n - found < Ahead::kStretchFrom)) {
            while (ahead.holds(q, 3) && plain_three_byte(q)) {
                if (++found == n) {
                    return q;
                }
                q += 3;
            }
        }
    }
}

// Backward, the rules that look back ask about the run before `left`, which
// starts at r: 1 if the pair joins, 0 if not, -1 if a code point there is
// ill-formed. `flags_from` remembers where the regional indicators before r
// begin, so that a long run of them is counted once, not once a pair. Where a
// conjunct or an emoji sequence joins, `joined` is the code point it starts
// from (a consonant, a pictograph), with its properties: every code point
// from there to r joins the one before it, so the walk goes on from there.
// Small enough to come back in registers.
struct LookBack {
    const char *joined;
    int answer;
    uint8_t props;
};
LookBack joins_looking_back(const char *first, const char *r, uint8_t left, uint8_t right,
                            const char *&flags_from) {
    const char *s = r;
    if (incb(right) == kIncbConsonant) {  // GB9c: Consonant [Extend Linker]* Linker ...
        // What it passes over, InCB Extend and Linker, is GCB Extend or ZWJ
        // (the generator checks), each joining the one before it by GB9.
        bool linker = incb(left) == kIncbLinker;
        while (s != first) {
            uint8_t props = 0;
            const unsigned length = decode_properties_before(first, s, props);
            if (length == 0) {
                return LookBack{nullptr, -1, 0};
            }
            const uint8_t c = incb(props);
            if (c == kIncbConsonant) {
                return linker ? LookBack{s - length, 1, props} : LookBack{nullptr, 0, 0};
            }
            if (c != kIncbExtend && c != kIncbLinker) {
                return LookBack{nullptr, 0, 0};
            }
            linker = linker || c == kIncbLinker;
            s -= length;
        }
        return LookBack{nullptr, 0, 0};
    }
    if (ext_pict(right)) {  // GB11: ExtPict Extend* ZWJ x ExtPict
        while (s != first) {
            uint8_t props = 0;
            const unsigned length = decode_properties_before(first, s, props);
            if (length == 0) {
                return LookBack{nullptr, -1, 0};
            }
            if (gcb(props) != kGcbExtend) {
                return ext_pict(props) ? LookBack{s - length, 1, props} : LookBack{nullptr, 0, 0};
            }
            s -= length;
        }
        return LookBack{nullptr, 0, 0};
    }
    // GB12/13: every regional indicator takes four bytes, so a run's count
    // follows from where it begins.
    if (flags_from == nullptr || flags_from > r) {
        while (s != first) {
            uint8_t props = 0;
            const unsigned length = decode_properties_before(first, s, props);
            if (length == 0) {
                return LookBack{nullptr, -1, 0};
            }
            if (gcb(props) != kGcbRegionalIndicator) {
                break;
            }
            s -= length;
        }
        flags_from = s;
    }
    const auto before_left = static_cast<size_t>(r - flags_from) / 4;
    return LookBack{nullptr, before_left % 2 == 0 ? 1 : 0, 0};
}

}  // namespace

namespace {

// A short walk's first clusters by the kernel's window over the bytes they
// take at least (see walk_forward), from the boundary p: where the walk goes
// on (the window's last character), with the boundaries after p up to there
// in `counted`; p where the window takes nothing, nullptr where its bytes are
// ill-formed.
const char *window_ahead(const char *p, uint64_t n, const char *limit, uint64_t &counted) {
    const auto room = static_cast<uint64_t>(limit - p);
    const auto bytes = static_cast<size_t>(room < n ? room : n);
    if (bytes < kPlainWindowMin || utf8_detail::long_characters_at(p)) {
        return p;
    }
    const Utf8Kernel &kernel = utf8_kernel();
    if (kernel.plain_window == nullptr) {
        return p;
    }
    const auto *at = reinterpret_cast<const unsigned char *>(p);
    uint64_t left = n;
    if (!kernel.plain_window(at, bytes, left, 0)) {
        return nullptr;
    }
    // The walk goes on from the window's last character: from a mark that
    // joins the one before as well, as after the kernel's blocks, since
    // such a mark carries nothing past itself.
    const char *last = reinterpret_cast<const char *>(at);
    if (last == p) {
        return p;
    }
    do {
        --last;
    } while (utf8_detail::is_continuation(static_cast<unsigned char>(*last)));
    counted = n - left - 1;
    return last;
}

}  // namespace

const char *grapheme_forward(const char *p, uint64_t n, const char *limit) {
    AheadBounded ahead{limit};
    // After an ASCII byte other than CR, the first boundary lies before the
    // next byte if that is ASCII.
    if (n != 0 && p != limit && static_cast<unsigned char>(*p) < 0x80U && *p != '\r') {
        const char *q = p + 1;
        uint64_t wanted = n;
        if (n > kKernelBlock) {
            // Whole blocks of such bytes first, by the kernel, no further
            // than the n - 1 bytes after p that the n boundaries take anyway.
            const auto *at = reinterpret_cast<const unsigned char *>(q);
            uint64_t beyond = n - 1;
            utf8_kernel().plain_ascii(at, reinterpret_cast<const unsigned char *>(limit), beyond);
            wanted = beyond + 1;
            q = reinterpret_cast<const char *>(at);
        }
        if (wanted <= kKernelBlock) {
            const char *found = ascii_boundary_ahead(q, wanted, limit);
            if (found != nullptr) {
                return found;
            }
        }
        if (q != p + 1) {
            // The last byte the kernel took is a boundary, the n - wanted-th.
            return walk_forward<AheadBounded, true>(ahead, q - 1, wanted, nullptr);
        }
    }
    if (n > kPlainWindowMin && n <= kKernelBlock) {
        uint64_t counted = 0;
        const char *last = window_ahead(p, n, limit, counted);
        if (last != p) {
            return last == nullptr
                       ? nullptr
                       : walk_forward<AheadBounded, true>(ahead, last, n - counted, nullptr);
        }
    }
    return walk_forward<AheadBounded, true>(ahead, p, n, nullptr);
}

const char *grapheme_forward_terminated(const char *p, uint64_t n) {
    // A short walk is built without the stretches, which would only be
    // asked for and refused at every code point.
    AheadTerminated ahead{p};
    return n < AheadTerminated::kStretchFrom
               ? walk_forward<AheadTerminated, false>(ahead, p, n, nullptr)
               : walk_forward<AheadTerminated, true>(ahead, p, n, nullptr);
}

const char *grapheme_forward_reach(const char *p, uint64_t n, const char *limit,
                                   GraphemeReach &reach) {
    AheadBounded ahead{limit};
    return walk_forward<AheadBounded, true>(ahead, p, n, &reach);
}

const char *grapheme_forward_terminated_reach(const char *p, uint64_t n, GraphemeReach &reach) {
    AheadTerminated ahead{p};
    return n < AheadTerminated::kStretchFrom
               ? walk_forward<AheadTerminated, false>(ahead, p, n, &reach)
               : walk_forward<AheadTerminated, true>(ahead, p, n, &reach);
}

namespace {

// The last boundary after p that lies no more than `budget` bytes on, at
// most n clusters on, a code point at a time through the same machine. The
// first code point is examined only when it fits (p is a boundary whatever
// it is); after that, each code point up to the first that starts at or
// after the budget, which decides whether a boundary lies there.
template <class Ahead>
const char *head_within(const Ahead &ahead, const char *p, uint64_t n, uint64_t budget) {
    if (n == 0 || budget == 0 || ahead.ends_at(p)) {
        return p;
    }
    const unsigned announced = utf8_detail::announced_length(static_cast<unsigned char>(*p));
    if (announced == 0) {
        return nullptr;
    }
    if (announced > budget) {
        return p;
    }
    uint32_t cp = 0;
    unsigned length = ahead.decode(p, cp);
    if (length == 0) {
        return nullptr;
    }
    unsigned state = kForward.next[kStart + grapheme_properties(cp)];
    const char *q = p + length;
    const char *last = p;
    uint64_t found = 0;
    for (;;) {
        if (static_cast<uint64_t>(q - p) > budget) {
            return last;  // the cluster open at `last` runs past the budget
        }
        if (ahead.ends_at(q)) {
            return q;
        }
        length = ahead.decode(q, cp);
        if (length == 0) {
            return nullptr;
        }
        const unsigned at = state + grapheme_properties(cp);
        if (kForward.boundary[at] != 0) {
            last = q;
            if (++found == n) {
                return q;
            }
        }
        state = kForward.next[at];
        q += length;
    }
}

}  // namespace

const char *grapheme_head_within(const char *p, uint64_t n, const char *limit, uint64_t budget) {
    const AheadBounded text{limit};
    if (n != 0 && budget != 0 && budget < static_cast<uint64_t>(limit - p)) {
        // The fast walk first, over a window that ends where the budget does,
        // or at the first byte of a code point that straddles it, so that it
        // decodes whole code points only. Its boundaries before the window's
        // end are the text's own; the cluster it ends with may run on past
        // the window, and is judged by the careful walk alone.
        const char *end = p + budget;
        const char *lead = end - 1;
        while (lead > p && end - lead < 4 && utf8_detail::is_continuation(*lead)) {
            --lead;
        }
        const unsigned announced = utf8_detail::announced_length(static_cast<unsigned char>(*lead));
        const char *window = announced != 0 && lead + announced > end ? lead : end;
        if (window > p) {
            AheadBounded ahead{window};
            GraphemeReach reach{nullptr, 0};
            const char *found = walk_forward<AheadBounded, true>(ahead, p, n, &reach);
            if (found != nullptr && found < window) {
                return found;
            }
            if (found != nullptr || reach.end != nullptr) {
                const char *last = grapheme_backward(p, window, 1);
                if (last != nullptr) {
                    return head_within(text, last, 1, static_cast<uint64_t>(end - last));
                }
            }
        }
    }
    return head_within(text, p, n, budget);
}

const char *grapheme_head_within_terminated(const char *p, uint64_t n, uint64_t budget) {
    return head_within(AheadTerminated{p}, p, n, budget);
}

namespace {

// A farther boundary a walk back goes on to once it has passed its n-th,
// which it records on the way.
struct Stopover {
    uint64_t far;
    const char *at;
};

// The backward walk of grapheme_backward, stopping before a cluster that
// begins before `window` when one is given; where it meets `first` before the
// n-th boundary, `reach` says so. With a stopover, the n-th boundary is
// recorded there and the walk goes on to the far one. Built apart for a
// window, so that the walks without one test for none.
template <bool kWindowed>
const char *walk_backward(const char *first, const char *p, uint64_t n, const char *window,
                          GraphemeReach *reach, Stopover *stopover = nullptr) {
    if (n == 0) {
        return p;
    }
    if (!kWindowed) {
        window = nullptr;
    }
    if (window != nullptr) {
        // p is a boundary: a last code point that starts before the window
        // is left out, its bytes inside stepped over, not examined.
        const char *lead = p;
        do {
            if (p - lead == 4) {
                return nullptr;
            }
            if (lead == window) {
                return p;
            }
            --lead;
        } while (utf8_detail::is_continuation(static_cast<unsigned char>(*lead)));
    }
    uint8_t right = 0;
    unsigned length = decode_properties_before(first, p, right);
    if (length == 0) {
        return nullptr;
    }
    const char *q = p - length;
    const char *last = p;
    const char *flags_from = nullptr;
    uint64_t found = 0;
    // Where the kernel is due (set each round below), and whether the walk
    // ends at the boundary it has just found: at a stopover it goes on, and
    // round at once where the kernel may now take blocks, as its steps were
    // bounded by the nearer boundary.
    const char *kernel_due = first;
    const auto arrived = [&](const char *at) {
        if (stopover == nullptr) {
            return true;
        }
        stopover->at = at;
        n = stopover->far;
        stopover = nullptr;
        if (n - found > kKernelBlock) {
            kernel_due = at;
        }
        return false;
    };
    const Utf8Kernel &kernel = utf8_kernel();
    const bool plain_steps = window == nullptr && kernel_has_plain_steps(kernel);
    const auto *begin = reinterpret_cast<const unsigned char *>(first);
    // The kernel is tried again once q is back here; never without its steps.
    ptrdiff_t plain_until = plain_steps ? q - first : -1;
    unsigned refusals = 0;
    const bool joining_steps = kernel.indic_backward != nullptr;
    // Indic blocks first where the walk begins after Indic text, as the
    // bytes before its start tell (Thai, whose marks the plain blocks take
    // too, goes faster so).
    const uint64_t wanted_most = stopover != nullptr ? stopover->far : n;
    const bool indic_first =
        joining_steps && wanted_most > kKernelBlock + 1 && p - first >= 16 && holds_e0(p - 16);
    for (;;) {
        // Whole blocks of characters that are each a cluster of their own or
        // a mark joining the one before, by the kernel: a boundary before
        // each but the marks and the first, which the next step decides, and
        // at q, which the pair rule decides alone (no rule looks back from
        // such a character, nor past such marks to one that is not).
        if (q - first <= plain_until && n - found > kKernelBlock) {
            const uint64_t wanted = n - found - 1;
            // Whole blocks of Indic text, or of emoji sequences, or either:
            // the kernel decides the boundary at q too, from the class of the
            // code point there. 1 where it took some, -1 where they are
            // ill-formed.
            const auto joining_blocks = [&](bool indic, bool emoji) {
                if (!joining_steps || n - found <= kKernelBlock + 1) {
                    return 0;
                }
                const uint8_t g = gcb(right);
                const bool joins = g == kGcbExtend || g == kGcbSpacingMark || g == kGcbZWJ;
                const auto *at = reinterpret_cast<const unsigned char *>(q);
                uint64_t beyond = wanted;
                if (indic && !kernel.indic_backward(
                                 begin, at, beyond,
                                 (joins ? kIndicJoins : 0U) |
                                     (incb(right) == kIncbConsonant ? kIndicConsonant : 0U))) {
                    return -1;
                }
                if (emoji && reinterpret_cast<const char *>(at) == q &&
                    kernel.emoji_backward != nullptr &&
                    !kernel.emoji_backward(begin, at, beyond,
                                           (joins ? kEmojiJoins : 0U) |
                                               (ext_pict(right) ? kEmojiPictograph : 0U) |
                                               (g == kGcbRegionalIndicator ? kEmojiFlag : 0U))) {
                    return -1;
                }
                const char *joining_to = reinterpret_cast<const char *>(at);
                if (joining_to == q) {
                    return 0;
                }
                found += wanted - beyond;
                right = properties_at(joining_to);
                q = joining_to;
                refusals = 0;
                return 1;
            };
            int joining = indic_first ? joining_blocks(true, false) : 0;
            if (joining < 0) {
                return nullptr;
            }
            if (joining > 0) {
                continue;
            }
            const auto *at = reinterpret_cast<const unsigned char *>(q);
            uint64_t beyond = wanted;
            if (!kernel.plain_backward(begin, at, beyond)) {
                return nullptr;
            }
            const char *to = reinterpret_cast<const char *>(at);
            if (to != q) {
                const bool joins = pair_rule(properties_before(q), right) == Pair::joins;
                // The kernel counted the first character's boundary, but a
                // mark's only after a control below 0x80.
                const uint8_t lowest = properties_at(to);
                found += wanted - beyond - kernel_start(lowest, to[-1]).begins + (joins ? 0 : 1);
                right = lowest;
                q = to;
                refusals = 0;
                continue;
            }
            joining = joining_blocks(!indic_first, true);
            if (joining < 0) {
                return nullptr;
            }
            if (joining > 0) {
                continue;
            }
            plain_until = (q - first) - static_cast<ptrdiff_t>(kKernelBlock << refusals);
            refusals += refusals < kPlainRetryShifts ? 1 : 0;
        }
        // Eight ASCII bytes with no CR before q: a boundary between each two
        // of them, and the one at q by the pair rule alone.
        while (window == nullptr && n - found > 8 && q - first >= 8 && ascii_without_cr(q - 8)) {
            const uint8_t last_ascii = grapheme_properties_ascii(static_cast<unsigned char>(q[-1]));
            found += 7 + (pair_rule(last_ascii, right) == Pair::joins ? 0 : 1);
            right = grapheme_properties_ascii(static_cast<unsigned char>(q[-8]));
            q -= 8;
        }
        if (q == first) {
            if (++found == n && arrived(q)) {
                return q;
            }
            if (reach != nullptr) {
                *reach = GraphemeReach{q, found};
            }
            return window != nullptr ? q : nullptr;
        }
        uint8_t left = 0;
        length = decode_properties_before(first, q, left);
        if (length == 0) {
            return nullptr;
        }
        // The code point before q, its four bytes read at once where at least
        // four boundaries are still wanted: each takes a byte at least, so the
        // walk examines [q - 4, q) whatever the text holds.
        const auto decode_common = [&](uint8_t &props) {
            return window == nullptr && n - found >= 4 && q - first >= 4
                       ? decode_common_word_before(q, props)
                       : decode_common_before(first, q, props);
        };
        // Where the kernel is due, fixed for this round: found only grows, so
        // a stale answer sends the walk round once more, no further.
        kernel_due = n - found > kKernelBlock && plain_until > 0 ? first + plain_until : first;
        // Code point by code point, going back round only at the start, where
        // the kernel is to be tried again, or where eight ASCII bytes at a
        // time may be taken (after an ASCII one, `passed` bytes long).
        const auto goes_round = [&](unsigned passed) {
            return q <= kernel_due ||
                   (passed == 1 && q - first >= 8 && static_cast<unsigned char>(q[-1]) < 0x80U &&
                    window == nullptr && n - found > 8 && ascii_without_cr(q - 8));
        };
        // The code point before q, by the full decoder where the bytes alone
        // do not say: 0 where it is ill-formed.
        const auto decode_next = [&]() {
            const unsigned common = decode_common(left);
            return common != 0 ? common : decode_properties_before(first, q, left);
        };
        for (;;) {
            // Code points with no property, while they last: a boundary after
            // each unless the one after it joins it, which that one alone
            // says, as no rule looks back past them.
            if (left == 0) {
                bool round = false;
                do {
                    if (pair_rule(0, right) != Pair::joins) {
                        last = q;
                        if (++found == n && arrived(q)) {
                            return q;
                        }
                    }
                    if (window != nullptr && q - length < window) {
                        return last;
                    }
                    right = 0;
                    q -= length;
                    // More three-byte characters with no property before it
                    // (CJK, kana and the like), each a cluster, while the
                    // kernel is not to be tried: most by their row, as the
                    // walk forward, the rest (an ideographic full stop's) one
                    // by one; the four bytes before q read at once where four
                    // boundaries are still wanted, as decode_common reads.
                    if (length == 3 && window == nullptr) {
                        const auto plain_before = [&]() {
                            return n - found >= 4 && q - first >= 4
                                       ? grapheme_plain_three_byte(
                                             utf8_detail::first_byte_highest(q - 4) << 8) ||
                                             plain_three_byte(q - 3)
                                       : plain_three_byte_before(first, q);
                        };
                        while (q > kernel_due && plain_before()) {
                            last = q;
                            if (++found == n && arrived(q)) {
                                return q;
                            }
                            q -= 3;
                        }
                    } else if (window == nullptr) {
                        // The same for plain two-byte characters (the letters
                        // of Cyrillic, Greek, Arabic, Hebrew and the like).
                        if (length == 2) {
                            while (q > kernel_due && plain_two_byte_before(first, q)) {
                                last = q;
                                if (++found == n && arrived(q)) {
                                    return q;
                                }
                                q -= 2;
                            }
                        }
                        // After ASCII or a two-byte letter, the ASCII run with
                        // no CR before it (a word between accented letters; a
                        // lone space goes by the steps), eight bytes at a time:
                        // a boundary after each of its bytes, as no ASCII byte
                        // joins what follows it here (a character with no
                        // property) and no two of them join. The pair rule
                        // decides the boundary before the run; the n-th is
                        // left to the steps, and where the kernel is due, the
                        // rest to its blocks.
                        if (n - found >= 8 && q - first >= 8 && q > kernel_due &&
                            (static_cast<unsigned char>(q[-1]) |
                             static_cast<unsigned char>(q[-2])) < 0x80U) {
                            unsigned run = 0;
                            do {
                                run = ascii_run_before(q);
                                run = run < n - found ? run : 7;
                                if (run == 0) {
                                    break;
                                }
                                found += run;
                                last = q - run + 1;
                                q -= run;
                                right = grapheme_properties_ascii(static_cast<unsigned char>(*q));
                            } while (run == 8 && n - found >= 8 && q - first >= 8 &&
                                     q > kernel_due);
                        }
                    }
                    round = goes_round(length);
                } while (!round && (length = decode_common_before(first, q, left)) != 0 &&
                         left == 0);
                if (round) {
                    break;
                }
                if (length == 0) {
                    length = decode_properties_before(first, q, left);
                    if (length == 0) {
                        return nullptr;
                    }
                }
                continue;
            }
            const char *r = q - length;
            const Pair pair = pair_rule(left, right);
            bool joins = pair == Pair::joins;
            if (pair == Pair::look_back) {
                const LookBack back = joins_looking_back(first, r, left, right, flags_from);
                if (back.answer < 0) {
                    return nullptr;
                }
                if (back.joined != nullptr) {
                    // What the rule passed over joins: on from where it starts.
                    if (window != nullptr && back.joined < window) {
                        return last;
                    }
                    right = back.props;
                    q = back.joined;
                    if (goes_round(0)) {
                        break;
                    }
                    length = decode_next();
                    if (length == 0) {
                        return nullptr;
                    }
                    continue;
                }
                joins = back.answer == 1;
            }
            if (!joins) {
                last = q;
                if (++found == n && arrived(q)) {
                    return q;
                }
            }
            if (window != nullptr && r < window) {
                return last;  // the cluster that holds [r, q) starts before the window
            }
            right = left;
            q = r;
            // More Hangul syllables before a syllable (LV or LVT, three bytes
            // each), or characters with no property, each a cluster: by their
            // rows, while the kernel is not to be tried. The walk goes on with
            // the last one's properties, as a jamo before a syllable joins it.
            static_assert(kGcbLVT == (kGcbLV | 1U), "LV and LVT differ in the lowest bit");
            if (window == nullptr && (left & (kGcbMask & ~1U)) == kGcbLV) {
                const char *from = q;
                // The four bytes before q read at once, as plain_before reads.
                const auto own_before = [&]() {
                    return n - found >= 4 && q - first >= 4
                               ? own_three_byte_ending(utf8_detail::first_byte_highest(q - 4))
                               : own_three_byte_before(first, q);
                };
                while (q > kernel_due && own_before()) {
                    last = q;
                    if (++found == n && arrived(q)) {
                        return q;
                    }
                    q -= 3;
                }
                if (q != from) {
                    const auto *c = reinterpret_cast<const unsigned char *>(q);
                    right = grapheme_properties((c[0] & 0x0FU) << 12 | (c[1] & 0x3FU) << 6 |
                                                (c[2] & 0x3FU));
                }
            }
            if (goes_round(length)) {
                break;
            }
            length = decode_next();
            if (length == 0) {
                return nullptr;
            }
        }
    }
}

}  // namespace

const char *grapheme_backward(const char *first, const char *p, uint64_t n) {
    if (const char *found = ascii_boundary_back(first, p, n)) {
        return found;
    }
    return walk_backward<false>(first, p, n, nullptr, nullptr);
}

const char *grapheme_backward_twice(const char *first, const char *p, uint64_t near, uint64_t far,
                                    const char *&at_near) {
    // Where ASCII holds the far boundary, it holds the near one too.
    if (const char *found = ascii_boundary_back(first, p, far)) {
        at_near = p - near;
        return found;
    }
    Stopover stopover{far, nullptr};
    const char *found = walk_backward<false>(first, p, near, nullptr, nullptr, &stopover);
    if (found != nullptr) {
        at_near = stopover.at;
    }
    return found;
}

const char *grapheme_backward_reach(const char *first, const char *p, uint64_t n,
                                    GraphemeReach &reach) {
    return walk_backward<false>(first, p, n, nullptr, &reach);
}

const char *grapheme_tail_within(const char *first, const char *p, uint64_t n, const char *window) {
    return walk_backward<true>(first, p, n, window, nullptr);
}

}  // namespace str_slice_internal
