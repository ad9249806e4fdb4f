#!/usr/bin/env python3
"""Writes grapheme_properties.h and grapheme_properties.cpp, the grapheme
cluster properties of every code point, from Unicode's own data files (the
folder data/unicode-VERSION/), and sets STR_SLICE_UNICODE_VERSION in the
public header to the version they follow. One byte a code point, in two
stages: the high bits pick a block, the low bits a byte in it; equal blocks
are stored once, and the block size is the one that makes the two stages
smallest. A file that does not name the version asked for is refused.
Usage: gen_grapheme_tables.py [--version V] DATA_DIR OUT_DIR HEADER"""
import argparse
import hashlib
import re
import sys
from pathlib import Path

DEFAULT_VERSION = "17.0.0"

# The byte's layout; grapheme_properties.h says the same.
GCB = {"Other": 0, "CR": 1, "LF": 2, "Control": 3, "Extend": 4, "ZWJ": 5,
       "Regional_Indicator": 6, "Prepend": 7, "SpacingMark": 8, "L": 9, "V": 10, "T": 11,
       "LV": 12, "LVT": 13}
INCB = {"Consonant": 1 << 4, "Extend": 2 << 4, "Linker": 3 << 4}
EXT_PICT = 1 << 6
# The property bytes of a character that is a cluster of its own beside any
# other such: none, or a Hangul syllable's (LV, LVT), which nothing of the
# kind joins.
OWN = {0, GCB["LV"], GCB["LVT"]}
LIMIT = 0x110000

# What the tables are made of, in the order the generated header lists them.
SOURCES = ("GraphemeBreakProperty.txt", "DerivedCoreProperties.txt", "emoji-data.txt")


def version_named(path):
    """The version a Unicode data file names: a UCD file on its first line
    ("# GraphemeBreakProperty-17.0.0.txt"), an emoji file on the "# Version:"
    line of its header ("17.0"). None where it names none."""
    with open(path, encoding="utf-8") as f:
        first = f.readline()
        match = re.fullmatch(r"# " + re.escape(path.stem) + r"-(\d+\.\d+\.\d+)\.txt\s*", first)
        if match:
            return match.group(1)
        if first.strip() != "# " + path.name:
            return None
        for line in f:
            if not line.startswith("#"):
                return None
            match = re.fullmatch(r"# Version: (\d+\.\d+)\s*", line)
            if match:
                return match.group(1)
    return None


def check_version(path, version):
    """Refuses a file that is not the one asked for: a UCD file must name the
    whole version, an emoji file (versioned by major and minor) its first two
    parts."""
    named = version_named(path)
    wanted = version if named is None or named.count(".") == 2 else ".".join(version.split(".")[:2])
    if named != wanted:
        sys.exit(f"{path}: names version {named or 'none'} on its first line or header, "
                 f"not {wanted}: not Unicode {version}'s file")


def ranges(path, field_count):
    """(first, last, fields) for each data line of a UCD-format file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            fields = [x.strip() for x in data.split(";")]
            if len(fields) != field_count:
                sys.exit(f"{path}: a line of {len(fields)} fields, not {field_count}: {line!r}")
            bounds = [int(x, 16) for x in fields[0].split("..")]
            yield bounds[0], bounds[-1], fields[1:]


def properties(data):
    table = bytearray(LIMIT)
    for first, last, (value,) in ranges(data / "GraphemeBreakProperty.txt", 2):
        for cp in range(first, last + 1):
            table[cp] |= GCB[value]
    with open(data / "DerivedCoreProperties.txt", encoding="utf-8") as f:
        incb_lines = [line for line in f if re.match(r"[0-9A-F.]+\s*;\s*InCB\s*;", line)]
    if not incb_lines:
        sys.exit("DerivedCoreProperties.txt: no InCB lines")
    for line in incb_lines:
        span, _, value = (x.strip() for x in line.split("#", 1)[0].split(";"))
        bounds = [int(x, 16) for x in span.split("..")]
        for cp in range(bounds[0], bounds[-1] + 1):
            table[cp] |= INCB[value]
    for first, last, (value,) in ranges(data / "emoji-data.txt", 2):
        if value == "Extended_Pictographic":
            for cp in range(first, last + 1):
                table[cp] |= EXT_PICT
    return table


def check_assumptions(table):
    """What the walk's pair table relies on: GB9c's left side (InCB Extend or
    Linker) is GCB Extend or ZWJ, and the right sides of GB9c (InCB Consonant)
    and GB11 (Extended_Pictographic) are GCB Other. A Unicode version that
    breaks this needs the walk changed, not just the tables."""
    for cp, props in enumerate(table):
        gcb, incb = props & 0x0F, props & 0x30
        if incb in (INCB["Extend"], INCB["Linker"]) and gcb not in (GCB["Extend"], GCB["ZWJ"]):
            sys.exit(f"U+{cp:04X}: InCB Extend or Linker, but not GCB Extend or ZWJ")
        if (incb == INCB["Consonant"] or props & EXT_PICT) and gcb != GCB["Other"]:
            sys.exit(f"U+{cp:04X}: InCB Consonant or Extended_Pictographic, but not GCB Other")


def plain_rows(table):
    """One bit for each first two bytes E0..EF 80..BF of a three-byte character,
    at (lead & 0x0F) << 8 | (second & 0x3F): set where all 64 characters they
    begin are well-formed and have no property."""
    bits = bytearray((0xF3F >> 3) + 1)
    for lead in range(0xE0, 0xF0):
        for second in range(0x80, 0xC0):
            if (lead == 0xE0 and second < 0xA0) or (lead == 0xED and second >= 0xA0):
                continue  # overlong, or a surrogate
            first_cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6
            if any(table[first_cp:first_cp + 64]):
                continue
            index = (lead & 0x0F) << 8 | (second & 0x3F)
            bits[index >> 3] |= 1 << (index & 7)
    return bits


# Rows of three-byte characters that prose uses often and that hold a few
# characters with a property: Thai (its vowel and tone marks), General
# Punctuation (quotes, dashes, ZWJ), CJK Symbols and Punctuation, the second
# row of kana (its voiced marks).
EXCEPTION_ROWS = {0xE0: [0xB8, 0xB9], 0xE2: [0x80], 0xE3: [0x80, 0x82]}

# Rows prose uses most, which the ranges hold before longer runs of rarer
# ones: kana and CJK punctuation, fullwidth forms, Hangul syllables.
PROSE_ROWS = {0xE3: range(0x80, 0x84), 0xEA: range(0xB0, 0xC0), 0xEF: range(0xBC, 0xBE)}


def runs_of(values):
    """Ascending values as runs [first, last] of consecutive ones."""
    runs = []
    for v in values:
        if runs and runs[-1][1] == v - 1:
            runs[-1][1] = v
        else:
            runs.append([v, v])
    return runs


def merged(runs, most):
    """Runs made at most `most` ranges (first, span), filling the smallest
    gaps; (0, 0) for each range not needed."""
    runs = [list(run) for run in runs]
    while len(runs) > most:
        gap = min(range(len(runs) - 1), key=lambda i: runs[i + 1][0] - runs[i][1])
        runs[gap:gap + 2] = [[runs[gap][0], runs[gap + 1][1]]]
    return [(a, b - a) for a, b in runs] + [(0, 0)] * (most - len(runs))


def plain_leads(table):
    """What the cluster walk's wide steps take as a cluster of its own beside
    any other such: a character with no property, or a Hangul syllable (LV,
    LVT), which nothing of the kind joins. By lead byte: for the two-byte
    leads C0..DF, two ranges of second bytes (first, span) that hold every
    such character with a property (the fewest other ones, where more ranges
    would be needed); for the three-byte leads E0..EF, the two longest ranges
    of second bytes whose 64 characters all are such, where the exception rows
    count as such, and for those rows the third bytes that are not."""
    two = [[(0x80, 0x3F), (0, 0)] for _ in range(2)]  # C0 and C1 start nothing
    for lead in range(0xC2, 0xE0):
        with_property = [second for second in range(0x80, 0xC0)
                         if table[(lead & 0x1F) << 6 | (second & 0x3F)] != 0]
        two.append(merged(runs_of(with_property), 2))
    three = []
    for lead in range(0xE0, 0xF0):
        rows = EXCEPTION_ROWS.get(lead, [])
        # Each exception row, and the third bytes that make a character of it
        # not such: two ranges for the first, one for the second.
        exceptions = []
        for row, most in zip(rows, (2, 1)):
            first_cp = (lead & 0x0F) << 12 | (row & 0x3F) << 6
            bad = [0x80 + i for i in range(64) if table[first_cp + i] not in OWN]
            exceptions.append((row, merged(runs_of(bad), most)))
        exceptions += [(0, [(0, 0)] * most) for most in (2, 1)][len(exceptions):]

        def taken(second):
            if (lead == 0xE0 and second < 0xA0) or (lead == 0xED and second >= 0xA0):
                return False  # overlong, or a surrogate
            first_cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6
            return second in rows or all(table[cp] in OWN
                                         for cp in range(first_cp, first_cp + 64))

        runs = [(a, b - a) for a, b in runs_of(filter(taken, range(0x80, 0xC0)))]
        prose = PROSE_ROWS.get(lead, ())
        runs.sort(key=lambda r: (-sum(r[0] <= row <= r[0] + r[1] for row in prose), -r[1]))
        three.append(((runs + [(0, 0), (0, 0)])[:2], exceptions))
    return two, three


# The four-byte characters F0 9F 80 80 to F0 9F BF BF, emoji's block of the
# code space, whose properties the walk takes in one stage.
EMOJI_START, EMOJI_LEN = 0x1F000, 0x1000


def joins(props):
    """Whether a character joins the one before it wherever a plain block
    holds it: a mark (GCB Extend or SpacingMark), unless its
    Indic_Conjunct_Break is Linker, which a conjunct's next consonant asks
    about. It begins a cluster only after a control (GB4)."""
    return (props & 0x0F) in (GCB["Extend"], GCB["SpacingMark"]) and \
        props & 0x30 != INCB["Linker"]


def exception_rectangles(table):
    """The third bytes of the exception rows that are not clusters of their
    own, as rectangles of one high nibble and some low ones, a bit each,
    for kernels with 16-entry byte lookups: a third byte is in rectangle b
    where bit b is set in `third_high` by its high nibble and in `third_low`
    by its low one; the rectangle is its character's row's where bit b is set
    in `row_lead` by the lead's low nibble and in `row_second_high` and
    `row_second_low` by the second byte's nibbles; `marks` has the bits of
    the rectangles whose characters all join the one before. One rectangle
    for each row's high nibble, eight at most."""
    rectangles = []
    for lead, rows in sorted(EXCEPTION_ROWS.items()):
        for row in rows:
            first_cp = (lead & 0x0F) << 12 | (row & 0x3F) << 6
            by_high = {}
            for i in range(64):
                if table[first_cp + i] not in OWN:
                    by_high.setdefault((0x80 + i) >> 4, []).append(first_cp + i)
            rectangles += [(lead, row, high, cps) for high, cps in sorted(by_high.items())]
    if len(rectangles) > 8:
        sys.exit(f"the exception rows need {len(rectangles)} rectangles of third bytes, "
                 "more than a byte's eight bits")
    names = ("third_high", "third_low", "row_lead", "row_second_high", "row_second_low")
    out = {name: [0] * 16 for name in names}
    out["marks"] = 0
    for b, (lead, row, high, cps) in enumerate(rectangles):
        out["third_high"][high] |= 1 << b
        for cp in cps:
            out["third_low"][cp & 0x0F] |= 1 << b
        out["row_lead"][lead & 0x0F] |= 1 << b
        out["row_second_high"][row >> 4] |= 1 << b
        out["row_second_low"][row & 0x0F] |= 1 << b
        if all(joins(table[cp]) for cp in cps):
            out["marks"] |= 1 << b
    return out


def all_join(table, first_cp, ranges):
    """Whether the characters that ranges (first, span) of their last byte
    pick from the 64 beginning at first_cp all join the one before, and some
    range picks one."""
    picked = [first_cp + (first & 0x3F) + k for first, span in ranges if first
              for k in range(span + 1)]
    return bool(picked) and all(joins(table[cp]) for cp in picked)


def two_byte_bits(table):
    """The two-byte characters by bit, for kernels with a 128-entry byte
    lookup: bit (cp & 7) of byte cp >> 3 of U+0000 to U+07FF, which is
    (lead & 0x1F) << 3 | (second >> 3 & 7) and bit second & 7 of the lead's
    and second byte's. `left_out`: the character has a property (and every
    one under U+0080, which no two-byte character is); `joins`: it is a mark
    that joins the one before."""
    left_out, joining = bytearray(256), bytearray(256)
    for cp in range(0x800):
        if cp < 0x80 or table[cp] != 0:
            left_out[cp >> 3] |= 1 << (cp & 7)
        if cp >= 0x80 and joins(table[cp]):
            joining[cp >> 3] |= 1 << (cp & 7)
    return left_out, joining


def exception_bits(table):
    """The characters of the exception rows exactly, a bit a row, for kernels
    with a 64-entry byte lookup: the row k of a lead (its three_row[k]) is the
    bit row_bit[k][lead & 0x0F], a character of it that bit of the byte
    third & 0x3F, so that the third byte itself is the index. `left_out`: not
    a cluster of its own beside any other such; `joins`: a mark that joins the
    one before."""
    row_bit, left_out, joining = [[0] * 16 for _ in range(2)], bytearray(64), bytearray(64)
    count = 0
    for lead, rows in sorted(EXCEPTION_ROWS.items()):
        for k, row in enumerate(rows):
            if count == 8:
                sys.exit("more exception rows than the 8 bits of a byte hold")
            row_bit[k][lead & 0x0F] = 1 << count
            first_cp = (lead & 0x0F) << 12 | (row & 0x3F) << 6
            for i in range(64):
                if table[first_cp + i] not in OWN:
                    left_out[i] |= 1 << count
                if joins(table[first_cp + i]):
                    joining[i] |= 1 << count
            count += 1
    return row_bit, left_out, joining


def three_byte_rows(table):
    """The rows of three-byte characters by bit, for kernels with a 128-entry
    byte lookup: bit (second & 7) of byte (lead & 0x0F) << 3 | (second >> 3 & 7)
    set where all 64 characters of the row are well-formed and clusters of
    their own beside any other such (no property, or a Hangul syllable)."""
    bits = bytearray(128)
    for lead in range(0xE0, 0xF0):
        for second in range(0x80, 0xC0):
            if (lead == 0xE0 and second < 0xA0) or (lead == 0xED and second >= 0xA0):
                continue  # overlong, or a surrogate
            first_cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6
            if all(table[cp] in OWN for cp in range(first_cp, first_cp + 64)):
                index = (lead & 0x0F) << 6 | (second & 0x3F)
                bits[index >> 3] |= 1 << (index & 7)
    return bits


# The rows of Indic scripts (Devanagari to Lao, U+0900 to U+0EFF), where the
# AVX-512, AVX2 and NEON kernels take whole blocks of conjuncts and marks by
# their classes.
INDIC_FIRST, INDIC_ROWS = 0x0900, 12
INDIC_JOINS, INDIC_CONSONANT, INDIC_LINKER, INDIC_EXTEND = 1, 2, 4, 8
INDIC_REFUSED = 0x80


def indic_classes(table):
    """A byte a code point of the Indic rows, 128 a row: INDIC_JOINS for a
    mark that joins the one before (GCB Extend or SpacingMark), with its
    Indic_Conjunct_Break as INDIC_LINKER or INDIC_EXTEND; INDIC_CONSONANT for
    InCB Consonant; 0 for no property; INDIC_REFUSED for any other (a
    Prepend), which the walk's rules take instead."""
    classes = bytearray(INDIC_ROWS * 128)
    for k in range(len(classes)):
        props = table[INDIC_FIRST + k]
        gcb, incb = props & 0x0F, props & 0x30
        if props & EXT_PICT or gcb not in (GCB["Other"], GCB["Extend"], GCB["SpacingMark"]):
            classes[k] = INDIC_REFUSED
            continue
        value = INDIC_JOINS if gcb != GCB["Other"] else 0
        value |= {0: 0, INCB["Consonant"]: INDIC_CONSONANT, INCB["Linker"]: INDIC_LINKER,
                  INCB["Extend"]: INDIC_EXTEND}[incb]
        classes[k] = value
    return classes


# The sets of classes that indic_bits gives a bitmap each, as the header
# names them: from the three, each class follows (see indic_check_sets).
INDIC_BIT_SETS = (INDIC_JOINS, INDIC_CONSONANT | INDIC_LINKER | INDIC_EXTEND,
                  INDIC_LINKER | INDIC_REFUSED)


def indic_check_sets(classes):
    """The three bitmaps tell each class apart only where InCB Extend and
    Linker join (GCB Extend), a consonant does not, and a refused code point
    has no other class."""
    for k, value in enumerate(classes):
        if ((value & (INDIC_LINKER | INDIC_EXTEND) and not value & INDIC_JOINS)
                or (value & INDIC_CONSONANT and value & INDIC_JOINS)
                or (value & INDIC_REFUSED and value != INDIC_REFUSED)):
            sys.exit(f"U+{INDIC_FIRST + k:04X}: class {value:#x}, which the Indic bitmaps "
                     "cannot tell apart")


def indic_bits(classes):
    """The classes as bitmaps, for kernels whose lookups take 16 entries:
    for each row, one bitmap of each set of INDIC_BIT_SETS, with code point k
    of the row at bit (k & 7) of byte k >> 3 where its class is in the set."""
    indic_check_sets(classes)
    bits = bytearray(INDIC_ROWS * len(INDIC_BIT_SETS) * 16)
    for k, value in enumerate(classes):
        row, at = divmod(k, 128)
        for c, members in enumerate(INDIC_BIT_SETS):
            if value & members:
                bits[(row * len(INDIC_BIT_SETS) + c) * 16 + (at >> 3)] |= 1 << (at & 7)
    return bits


# In emoji's block, U+1F000 to U+1FFFF, the AVX-512 kernel's blocks of emoji
# sequences find Extended_Pictographic by a bit a code point, and the other
# properties by these ranges, the only ones the block holds.
FLAGS = (0x1F1E6, 0x1F1FF, GCB["Regional_Indicator"])
SKIN_TONES = (0x1F3FB, 0x1F3FF, GCB["Extend"] | INCB["Extend"])


def emoji_pictographs(table):
    """Bit (cp & 7) of byte (cp >> 3 & 0x1FF) where U+1F000 + cp is
    Extended_Pictographic. Every other code point of the block must have no
    property but the regional indicators' and the skin tones' of FLAGS and
    SKIN_TONES; a Unicode version where that fails needs the kernel changed."""
    bits = bytearray(EMOJI_LEN // 8)
    for k in range(EMOJI_LEN):
        cp, props = EMOJI_START + k, table[EMOJI_START + k]
        if props == EXT_PICT:
            bits[k >> 3] |= 1 << (k & 7)
            continue
        expected = next((value for first, last, value in (FLAGS, SKIN_TONES)
                         if first <= cp <= last), 0)
        if props != expected:
            sys.exit(f"U+{cp:04X}: properties 0x{props:02X} in emoji's block, 0x{expected:02X} "
                     "expected by the emoji blocks")
    return bits


def emoji_rows(pictographs):
    """The 64 rows of emoji's block (third byte 0x80 + r, 64 code points
    each), for a 16-entry byte lookup by the third byte's low nibble: bit k
    of entry j set where all of row 16k + j but its regional indicators and
    skin tones are pictographs, bit 4 + k where some are and some are not."""
    rows_of = bytearray(16)
    for r in range(EMOJI_LEN // 64):
        picked = [pictographs[k >> 3] >> (k & 7) & 1 for k in range(r * 64, r * 64 + 64)
                  if not any(first <= EMOJI_START + k <= last
                             for first, last, _ in (FLAGS, SKIN_TONES))]
        if all(picked):
            rows_of[r & 0x0F] |= 1 << (r >> 4)
        elif any(picked):
            rows_of[r & 0x0F] |= 1 << (4 + (r >> 4))
    return rows_of


def row_ranges(lead_entry):
    """A three-byte lead's exception rows' third-byte ranges: the first row's
    two, the second's one."""
    (_, first_ranges), (_, second_ranges) = lead_entry[1]
    return first_ranges + second_ranges


def two_stages(table, shift):
    size = 1 << shift
    blocks, index = {}, []
    for start in range(0, LIMIT, size):
        block = bytes(table[start:start + size])
        index.append(blocks.setdefault(block, len(blocks)))
    return index, list(blocks)


def smallest(table):
    best = None
    for shift in range(5, 10):
        index, blocks = two_stages(table, shift)
        index_bytes = 1 if len(blocks) <= 256 else 2
        size = len(index) * index_bytes + len(blocks) * (1 << shift)
        if best is None or size < best[0]:
            best = (size, shift, index, blocks, index_bytes)
    return best


def rows(values, per_line=16):
    items = [str(v) for v in values]
    for i in range(0, len(items), per_line):
        yield "    " + ", ".join(items[i:i + per_line]) + ","


HEADER = """\
// Grapheme cluster properties of every code point, Unicode {version}.
// Generated by tools/gen_grapheme_tables.py; do not edit. Internal; not
// installed. Made from Unicode's own files (sha256):
{sources}
#ifndef GRAPHEME_PROPERTIES_H
#define GRAPHEME_PROPERTIES_H

#include <cstdint>

namespace str_slice_internal {{

// The Unicode version the tables follow; str_slice.h's STR_SLICE_UNICODE_VERSION
// is checked against it where the tables are built.
constexpr char kGraphemeUnicodeVersion[] = "{version}";

// One byte a code point: Grapheme_Cluster_Break in the low four bits,
// Indic_Conjunct_Break in the next two, Extended_Pictographic above them.
enum GraphemeBreak : uint8_t {{
{gcb}
}};
constexpr uint8_t kGcbMask = 0x0F;
constexpr uint8_t kIncbConsonant = 1 << 4;
constexpr uint8_t kIncbExtend = 2 << 4;
constexpr uint8_t kIncbLinker = 3 << 4;
constexpr uint8_t kIncbMask = 3 << 4;
constexpr uint8_t kExtPict = 1 << 6;

// {size} bytes: {blocks} distinct blocks of {block_size}.
constexpr unsigned kGraphemeBlockShift = {shift};
extern const {index_type} kGraphemeBlockOf[{index_len}];
extern const uint8_t kGraphemeBlocks[{blocks_len}];

inline uint8_t grapheme_properties(uint32_t cp) {{
    const unsigned block = kGraphemeBlockOf[cp >> kGraphemeBlockShift];
    return kGraphemeBlocks[(block << kGraphemeBlockShift) |
                           (cp & ((1U << kGraphemeBlockShift) - 1))];
}}

// The same for a byte below 0x80, {ascii_how}.
inline uint8_t grapheme_properties_ascii(unsigned char c) {{
    return {ascii_lookup};
}}

// U+1F000 to U+1FFFF, where most emoji are, also in one stage: {emoji_len}
// more bytes, so that an emoji costs one load.
constexpr uint32_t kGraphemeEmojiStart = 0x{emoji_start:X};
extern const uint8_t kGraphemeEmoji[{emoji_len}];

// The same for U+{emoji_start:X} + low, low below {emoji_len}.
inline uint8_t grapheme_properties_emoji(unsigned low) {{
    return kGraphemeEmoji[low];
}}

// One bit for each first two bytes of a three-byte character, E0..EF 80..BF:
// set where the 64 characters they begin are well-formed and all have no
// property (CJK, kana and the like). {plain_len} bytes more.
extern const uint8_t kGraphemePlainRows[{plain_len}];

// Whether the three-byte character that begins the four bytes v, first byte
// highest, is well-formed with no property.
inline bool grapheme_plain_three_byte(uint32_t v) {{
    if ((v & 0xF0C0C000U) != 0xE0808000U) {{
        return false;
    }}
    const uint32_t row = v >> 16 & 0x0F3FU;
    return (kGraphemePlainRows[row >> 3] >> (row & 7) & 1U) != 0;
}}

// For the cluster walk's wide steps, by a lead byte's low bits: characters
// that are each a cluster of their own beside any other such (no property, or
// a Hangul syllable), ASCII aside. A two-byte one, lead C0 to DF by its low
// five bits, is one unless its second byte lies in [first, first + span] of
// either range (first and span 0: no range); a three-byte one, lead E0 to EF
// by its low four bits, where its second byte lies in [first, first + span]
// of either range (first and span 0: no range), or is one of the lead's two
// exception rows (0: none) and its third byte lies in none of that row's
// ranges (two for the first row, one for the second). 416 bytes more.
// Most leads need no range: those whose every character is such. The others
// are where partial_high[lead >> 4] & partial_low[lead & 15] is not 0: bit 1
// for C0 to CF, 2 for D0 to DF, 4 for E0 to EF; and bit 8 for a CR, 16 for a
// four-byte lead, which no such character follows. Where two_joins or
// row_joins says so, every character its ranges leave out is a mark that
// joins the character before it unless a control precedes it (Latin's
// combining accents, Arabic's vowel marks, Thai's vowels and tones).
struct GraphemePlainLeads {{
    alignas(16) uint8_t two_first[2][32];
    alignas(16) uint8_t two_span[2][32];
    alignas(16) uint8_t three_first[2][16];
    alignas(16) uint8_t three_span[2][16];
    alignas(16) uint8_t three_row[2][16];
    alignas(16) uint8_t row_first[3][16];  // the first row's two ranges, the second's one
    alignas(16) uint8_t row_span[3][16];
    alignas(16) uint8_t two_joins[32];     // 0xFF: a two-byte lead's ranges hold marks only
    alignas(16) uint8_t row_joins[2][16];  // 0xFF: an exception row's ranges hold marks only
    alignas(16) uint8_t partial_high[16];
    alignas(16) uint8_t partial_low[16];
}};
extern const GraphemePlainLeads kGraphemePlainLeads;

// The third bytes that the exception rows of kGraphemePlainLeads leave
// out, for kernels with 16-entry byte lookups: rectangles of a high nibble
// and some low ones, a bit each, a third byte in rectangle b where bit b is
// set by both its nibbles in `third_high` and `third_low`, and the rectangle
// its character's row's where it is set by the lead's low nibble in
// `row_lead` and by both of the second byte's nibbles; `marks` are the
// rectangles of marks that join the one before (see exception_rectangles in
// the generator). 81 bytes more.
struct GraphemeExceptionRows {{
    alignas(16) uint8_t third_high[16];
    alignas(16) uint8_t third_low[16];
    alignas(16) uint8_t row_lead[16];
    alignas(16) uint8_t row_second_high[16];
    alignas(16) uint8_t row_second_low[16];
    uint8_t marks;
}};
extern const GraphemeExceptionRows kGraphemeExceptionRows;

// The same exactly, a bit a row (see exception_bits in the generator), for
// kernels that look up 64 bytes at once: the row of a lead whose second byte
// is its three_row[k] in kGraphemePlainLeads is the bit row_bit[k][lead &
// 0x0F], a character of it that bit of the byte its third byte & 0x3F picks,
// so that the third byte is the lookup's index as it stands; `left_out`
// where it is not a cluster of its own, `joins` where it is a mark that joins
// the one before. 160 bytes more.
struct GraphemeExceptionBits {{
    alignas(64) uint8_t left_out[64];
    alignas(64) uint8_t joins[64];
    alignas(16) uint8_t row_bit[2][16];
}};
extern const GraphemeExceptionBits kGraphemeExceptionBits;

// The same for two-byte characters exactly, a bit each (see
// two_byte_bits in the generator), where a kernel looks up 128 bytes at once:
// `left_out` where a character is not one of its own (or under U+0080),
// `joins` where it is a mark that joins the one before. 512 bytes more.
struct GraphemeTwoByteBits {{
    alignas(64) uint8_t left_out[256];
    alignas(64) uint8_t joins[256];
}};
extern const GraphemeTwoByteBits kGraphemeTwoByteBits;

// The rows of three-byte characters (their first two bytes), a bit each (see
// three_byte_rows in the generator), set where all 64 characters of a row are
// clusters of their own as kGraphemePlainLeads takes them. 128 bytes more.
struct GraphemeThreeByteRows {{
    alignas(64) uint8_t own[128];
}};
extern const GraphemeThreeByteRows kGraphemeThreeByteRows;

// For the kernels' blocks of Indic text (AVX-512's; AVX2 and NEON read the
// bitmaps below): the code points U+{indic_first:04X} to U+{indic_last:04X}
// (Devanagari to Lao), 128 a row, each by its class (see indic_classes in
// the generator). {indic_len} bytes more.
constexpr uint32_t kGraphemeIndicFirst = 0x{indic_first:04X};
constexpr unsigned kGraphemeIndicRows = {indic_rows};
constexpr uint8_t kIndicJoins = {indic_joins};
constexpr uint8_t kIndicConsonant = {indic_consonant};
constexpr uint8_t kIndicLinker = {indic_linker};
constexpr uint8_t kIndicExtend = {indic_extend};
constexpr uint8_t kIndicRefused = 0x{indic_refused:02X};
struct GraphemeIndicClasses {{
    alignas(64) uint8_t rows[kGraphemeIndicRows][128];
}};
extern const GraphemeIndicClasses kGraphemeIndicClasses;

// The same classes as bitmaps, for the AVX2 and NEON kernels' blocks of
// Indic text: bits[row][s] has code point k of the row at bit (k & 7) of
// byte k >> 3 where its class is in set s of kGraphemeIndicBitSets. InCB
// Extend and Linker always join, a consonant never, and a refused code point
// is no other class, so the three sets tell every class apart (see indic_bits
// in the generator). {indic_bits_len} bytes more.
constexpr uint8_t kGraphemeIndicBitSets[] = {{
    kIndicJoins, kIndicConsonant | kIndicLinker | kIndicExtend, kIndicLinker | kIndicRefused}};
constexpr unsigned kGraphemeIndicBitCount = sizeof kGraphemeIndicBitSets;
struct GraphemeIndicBits {{
    alignas(16) uint8_t bits[kGraphemeIndicRows][kGraphemeIndicBitCount][16];
}};
extern const GraphemeIndicBits kGraphemeIndicBits;

// For the AVX-512 kernel's blocks of emoji sequences: Extended_Pictographic
// of U+{emoji_start:X} + k at bit (k & 7) of byte k >> 3 (see emoji_pictographs in
// the generator); the block's regional indicators and skin tones, its only
// other properties, by range. {pictographs_len} bytes more.
constexpr uint32_t kGraphemeEmojiFirst = 0x{emoji_start:X};
constexpr uint32_t kGraphemeEmojiCount = {emoji_len};
struct GraphemeEmojiPictographs {{
    alignas(64) uint8_t bits[{pictographs_len}];
}};
extern const GraphemeEmojiPictographs kGraphemeEmojiPictographs;
// The same by rows of 64 (third byte 0x80 + r), for kernels that look
// bytes up 16 entries at a time: bit k of entry j where all of row 16k + j
// but its regional indicators and skin tones are pictographs, bit 4 + k
// where only some are, whose bits the bitmap then gives (see emoji_rows in
// the generator). 16 bytes more.
struct GraphemeEmojiRows {{
    alignas(16) uint8_t classes[16];
}};
extern const GraphemeEmojiRows kGraphemeEmojiRows;
constexpr uint32_t kGraphemeFlagFirst = 0x{flag_first:X};
constexpr uint32_t kGraphemeFlagLast = 0x{flag_last:X};
constexpr uint32_t kGraphemeSkinToneFirst = 0x{skin_first:X};
constexpr uint32_t kGraphemeSkinToneLast = 0x{skin_last:X};

}}  // namespace str_slice_internal

#endif
"""


VERSION_LINE = re.compile(r'^#define STR_SLICE_UNICODE_VERSION "[^"]*"$', re.M)


def set_header_version(header, version):
    """Sets the public header's STR_SLICE_UNICODE_VERSION, its one line the
    generator writes."""
    text = header.read_text(encoding="utf-8")
    if len(VERSION_LINE.findall(text)) != 1:
        sys.exit(f"{header}: no single '#define STR_SLICE_UNICODE_VERSION \"...\"' line to set")
    header.write_text(VERSION_LINE.sub(f'#define STR_SLICE_UNICODE_VERSION "{version}"', text),
                      encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--version", default=DEFAULT_VERSION,
                        help=f"the Unicode version the files must name (default {DEFAULT_VERSION})")
    parser.add_argument("data", type=Path, help="the folder of Unicode's files")
    parser.add_argument("out", type=Path, help="where grapheme_properties.h and .cpp go")
    parser.add_argument("header", type=Path, help="str_slice.h, whose version line is set")
    args = parser.parse_args()
    version = args.version
    for name in SOURCES:
        check_version(args.data / name, version)
    sources = "\n".join(
        f"//   {name} {hashlib.sha256((args.data / name).read_bytes()).hexdigest()}"
        for name in SOURCES)
    table = properties(args.data)
    check_assumptions(table)
    size, shift, index, blocks, index_bytes = smallest(table)
    plain = plain_rows(table)
    two, three = plain_leads(table)
    # A bit for each kind of lead: C, D (two bytes), E (three); and for the
    # bytes no plain block holds: CR (8), the four-byte leads F0 to FF (16).
    partial_high = [{0x0: 8, 0xC: 1, 0xD: 2, 0xE: 4, 0xF: 16}.get(high, 0) for high in range(16)]
    partial_low = [(1 if two[low] != [(0, 0), (0, 0)] else 0) |
                   (2 if two[16 + low] != [(0, 0), (0, 0)] else 0) |
                   (4 if (0x80, 0x3F) not in three[low][0] else 0) |
                   (8 if low == 0xD else 0) | 16 for low in range(16)]
    two_joins = [0xFF if lead >= 2 and all_join(table, lead << 6, two[lead]) else 0
                 for lead in range(32)]
    row_joins = [[0xFF if row and all_join(table, low << 12 | (row & 0x3F) << 6, ranges) else 0
                  for low, (row, ranges) in ((low, three[low][1][k]) for low in range(16))]
                 for k in range(2)]
    rectangles = exception_rectangles(table)
    two_left_out, two_joining = two_byte_bits(table)
    row_bit, exception_left_out, exception_joining = exception_bits(table)
    three_rows = three_byte_rows(table)
    indic = indic_classes(table)
    indic_bitmaps = indic_bits(indic)
    pictographs = emoji_pictographs(table)
    index_type = "uint8_t" if index_bytes == 1 else "uint16_t"
    gcb = "\n".join(f"    kGcb{name.replace('_', '')} = {value}," for name, value in GCB.items())
    (args.out / "grapheme_properties.h").write_text(HEADER.format(
        version=version, sources=sources, gcb=gcb, size=size, blocks=len(blocks),
        block_size=1 << shift, shift=shift, index_type=index_type, index_len=len(index),
        blocks_len=len(blocks) << shift,
        # ASCII fits the first block, stored first, where blocks hold 128 or more.
        ascii_how="one load: ASCII is the first block's start" if shift >= 7
        else "in two stages, as ASCII spans blocks",
        ascii_lookup="kGraphemeBlocks[c]" if shift >= 7 else "grapheme_properties(c)",
        emoji_start=EMOJI_START, emoji_len=EMOJI_LEN, plain_len=len(plain),
        indic_first=INDIC_FIRST, indic_last=INDIC_FIRST + INDIC_ROWS * 128 - 1,
        indic_rows=INDIC_ROWS, indic_len=INDIC_ROWS * 128, indic_joins=INDIC_JOINS,
        indic_consonant=INDIC_CONSONANT, indic_linker=INDIC_LINKER,
        indic_extend=INDIC_EXTEND, indic_refused=INDIC_REFUSED,
        indic_bits_len=len(indic_bitmaps),
        pictographs_len=len(pictographs), flag_first=FLAGS[0], flag_last=FLAGS[1],
        skin_first=SKIN_TONES[0], skin_last=SKIN_TONES[1]),
        encoding="utf-8")
    lines = [
        f"// Grapheme cluster properties of every code point, Unicode {version}.",
        "// Generated by tools/gen_grapheme_tables.py; do not edit.",
        '#include "grapheme_properties.h"',
        "",
        '#include "str_slice.h"',
        "",
        "namespace str_slice_internal {",
        "",
        "constexpr bool same_text(const char *a, const char *b) {",
        "    return *a == *b && (*a == '\\0' || same_text(a + 1, b + 1));",
        "}",
        "static_assert(same_text(STR_SLICE_UNICODE_VERSION, kGraphemeUnicodeVersion),",
        '              "str_slice.h names another Unicode version than the tables follow");',
        "",
        "// clang-format off",
        f"const {index_type} kGraphemeBlockOf[{len(index)}] = {{",
        *rows(index),
        "};",
        "",
        f"const uint8_t kGraphemeBlocks[{len(blocks) << shift}] = {{",
        *(line for block in blocks for line in rows(block, 32)),
        "};",
        "",
        f"const uint8_t kGraphemeEmoji[{EMOJI_LEN}] = {{",
        *rows(table[EMOJI_START:EMOJI_START + EMOJI_LEN], 32),
        "};",
        "",
        f"const uint8_t kGraphemePlainRows[{len(plain)}] = {{",
        *rows(plain, 16),
        "};",
        "",
        "const GraphemePlainLeads kGraphemePlainLeads = {",
        "    {{" + ", ".join(str(two[lead][0][0]) for lead in range(32)) + "},",
        "     {" + ", ".join(str(two[lead][1][0]) for lead in range(32)) + "}},",
        "    {{" + ", ".join(str(two[lead][0][1]) for lead in range(32)) + "},",
        "     {" + ", ".join(str(two[lead][1][1]) for lead in range(32)) + "}},",
        "    {{" + ", ".join(str(three[lead][0][0][0]) for lead in range(16)) + "},",
        "     {" + ", ".join(str(three[lead][0][1][0]) for lead in range(16)) + "}},",
        "    {{" + ", ".join(str(three[lead][0][0][1]) for lead in range(16)) + "},",
        "     {" + ", ".join(str(three[lead][0][1][1]) for lead in range(16)) + "}},",
        "    {{" + ", ".join(str(three[lead][1][0][0]) for lead in range(16)) + "},",
        "     {" + ", ".join(str(three[lead][1][1][0]) for lead in range(16)) + "}},",
        *(("    {{" if k == 0 else "     {") + ", ".join(
            str(row_ranges(three[lead])[k][0]) for lead in range(16)) + ("}," if k < 2 else "}},")
          for k in range(3)),
        *(("    {{" if k == 0 else "     {") + ", ".join(
            str(row_ranges(three[lead])[k][1]) for lead in range(16)) + ("}," if k < 2 else "}},")
          for k in range(3)),
        "    {" + ", ".join(str(v) for v in two_joins) + "},",
        "    {{" + ", ".join(str(v) for v in row_joins[0]) + "},",
        "     {" + ", ".join(str(v) for v in row_joins[1]) + "}},",
        "    {" + ", ".join(str(high) for high in partial_high) + "},",
        "    {" + ", ".join(str(low) for low in partial_low) + "},",
        "};",
        "",
        "const GraphemeExceptionRows kGraphemeExceptionRows = {",
        *("    {" + ", ".join(str(v) for v in rectangles[name]) + "},"
          for name in ("third_high", "third_low", "row_lead", "row_second_high",
                       "row_second_low")),
        f"    {rectangles['marks']},",
        "};",
        "",
        "const GraphemeExceptionBits kGraphemeExceptionBits = {",
        "    {",
        *("    " + line for line in rows(exception_left_out, 16)),
        "    },",
        "    {",
        *("    " + line for line in rows(exception_joining, 16)),
        "    },",
        "    {",
        *("        {" + ", ".join(str(v) for v in bits) + "}," for bits in row_bit),
        "    },",
        "};",
        "",
        "const GraphemeTwoByteBits kGraphemeTwoByteBits = {",
        "    {",
        *("    " + line for line in rows(two_left_out, 16)),
        "    },",
        "    {",
        *("    " + line for line in rows(two_joining, 16)),
        "    },",
        "};",
        "",
        "const GraphemeThreeByteRows kGraphemeThreeByteRows = {{",
        *("    " + line for line in rows(three_rows, 16)),
        "}};",
        "",
        "const GraphemeIndicClasses kGraphemeIndicClasses = {{",
        *(line for row in range(INDIC_ROWS)
          for line in ["    {", *("    " + text for text in rows(indic[row * 128:row * 128 + 128], 32)),
                       "    },"]),
        "}};",
        "",
        "const GraphemeIndicBits kGraphemeIndicBits = {{",
        *(line for row in range(INDIC_ROWS)
          for line in ["    {",
                       *("        {" + ", ".join(str(v) for v in indic_bitmaps[at:at + 16]) + "},"
                         for at in range(row * 16 * len(INDIC_BIT_SETS),
                                         (row + 1) * 16 * len(INDIC_BIT_SETS), 16)),
                       "    },"]),
        "}};",
        "",
        "const GraphemeEmojiPictographs kGraphemeEmojiPictographs = {{",
        *("    " + line for line in rows(pictographs, 16)),
        "}};",
        "",
        "const GraphemeEmojiRows kGraphemeEmojiRows = {{",
        *("    " + line for line in rows(emoji_rows(pictographs), 16)),
        "}};",
        "// clang-format on",
        "",
        "}  // namespace str_slice_internal",
        "",
    ]
    (args.out / "grapheme_properties.cpp").write_text("\n".join(lines), encoding="utf-8")
    set_header_version(args.header, version)
    print(f"grapheme_properties: Unicode {version}, {size} bytes, {len(blocks)} distinct blocks "
          f"of {1 << shift}, and {EMOJI_LEN} for U+{EMOJI_START:X} on")


if __name__ == "__main__":
    main()
