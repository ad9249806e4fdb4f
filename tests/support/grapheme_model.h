// The extended grapheme cluster rules of UAX #29 (Unicode 17.0), written
// straight from the rule list over a whole sequence, each rule looking back
// as far as its pattern reaches: the reference the cluster routines are held
// against. It knows the properties of its own sample code points only, one
// or more for every property value the rules name.
#ifndef GRAPHEME_MODEL_H
#define GRAPHEME_MODEL_H

#include <cstddef>
#include <string>
#include <vector>

#include "utf8_model.h"

enum class Gcb { Other, CR, LF, Control, Extend, ZWJ, RI, Prepend, SpacingMark, L, V, T, LV, LVT };
enum class Incb { None, Consonant, Extend, Linker };

struct ModelChar {
    char32_t cp;
    Gcb gcb;
    Incb incb;
    bool pict;  // Extended_Pictographic
};

inline const ModelChar kModelChars[] = {
    {U'a', Gcb::Other, Incb::None, false},
    {U'Z', Gcb::Other, Incb::None, false},
    {0x4E2D, Gcb::Other, Incb::None, false},  // CJK
    {0x0D, Gcb::CR, Incb::None, false},
    {0x0A, Gcb::LF, Incb::None, false},
    {0x01, Gcb::Control, Incb::None, false},
    {0x0300, Gcb::Extend, Incb::Extend, false},   // combining grave accent
    {0x200C, Gcb::Extend, Incb::None, false},     // zero width non-joiner
    {0x1F3FB, Gcb::Extend, Incb::Extend, false},  // skin tone modifier
    {0x200D, Gcb::ZWJ, Incb::Extend, false},
    {0x1F1E6, Gcb::RI, Incb::None, false},
    {0x1F1FA, Gcb::RI, Incb::None, false},
    {0x0600, Gcb::Prepend, Incb::None, false},
    {0x0903, Gcb::SpacingMark, Incb::None, false},
    {0x1100, Gcb::L, Incb::None, false},
    {0x1161, Gcb::V, Incb::None, false},
    {0x11A8, Gcb::T, Incb::None, false},
    {0xAC00, Gcb::LV, Incb::None, false},
    {0xAC01, Gcb::LVT, Incb::None, false},
    {0x1F600, Gcb::Other, Incb::None, true},
    {0x00A9, Gcb::Other, Incb::None, true},
    {0x0915, Gcb::Other, Incb::Consonant, false},  // DEVANAGARI KA
    {0x0924, Gcb::Other, Incb::Consonant, false},  // DEVANAGARI TA
    {0x094D, Gcb::Extend, Incb::Linker, false},    // virama
    {0x093C, Gcb::Extend, Incb::Extend, false},    // nukta
};

// Letters of scripts where no code point joins the next, which the walks take
// whole blocks of, and code points with a property to place among them; the
// tables check holds these to the data too.
inline const ModelChar kScriptChars[] = {
    {0x0436, Gcb::Other, Incb::None, false},     // Cyrillic zhe
    {0x0644, Gcb::Other, Incb::None, false},     // Arabic lam
    {0x05E9, Gcb::Other, Incb::None, false},     // Hebrew shin
    {0x03BB, Gcb::Other, Incb::None, false},     // Greek lambda
    {0x00E9, Gcb::Other, Incb::None, false},     // e acute, precomposed
    {0x0105, Gcb::Other, Incb::None, false},     // a ogonek (Polish)
    {0x0142, Gcb::Other, Incb::None, false},     // l stroke (Polish)
    {0x2019, Gcb::Other, Incb::None, false},     // right single quotation mark
    {0xD55C, Gcb::LVT, Incb::None, false},       // Hangul syllable han
    {0xAC00, Gcb::LV, Incb::None, false},        // Hangul syllable ga
    {0x3042, Gcb::Other, Incb::None, false},     // hiragana a
    {0x30A2, Gcb::Other, Incb::None, false},     // katakana a
    {0x3002, Gcb::Other, Incb::None, false},     // ideographic full stop
    {0x6587, Gcb::Other, Incb::None, false},     // ideograph wen, ending as a Thai mark
    {0xFF0C, Gcb::Other, Incb::None, false},     // fullwidth comma
    {0x064B, Gcb::Extend, Incb::Extend, false},  // Arabic fathatan
    {0x05B0, Gcb::Extend, Incb::Extend, false},  // Hebrew sheva
    {0x2028, Gcb::Control, Incb::None, false},   // line separator
    {0x00AD, Gcb::Control, Incb::None, false},   // soft hyphen
    {0x3099, Gcb::Extend, Incb::Extend, false},  // combining voiced sound mark
    {0x302A, Gcb::Extend, Incb::Extend, false},  // ideographic level tone mark
    {0x203C, Gcb::Other, Incb::None, true},      // double exclamation mark
    {0x0E31, Gcb::Extend, Incb::Extend, false},  // Thai mai han-akat
    // Letters and the marks that join them, which the walks also take whole
    // blocks of, and controls a mark may follow.
    {U' ', Gcb::Other, Incb::None, false},          // space, between words
    {0x0E01, Gcb::Other, Incb::None, false},        // Thai ko kai
    {0x0E19, Gcb::Other, Incb::None, false},        // Thai no nu
    {0x0E33, Gcb::SpacingMark, Incb::None, false},  // Thai sara am
    {0x0E34, Gcb::Extend, Incb::Extend, false},     // Thai sara i
    {0x0E48, Gcb::Extend, Incb::Extend, false},     // Thai mai ek
    {0x0301, Gcb::Extend, Incb::Extend, false},     // combining acute accent
    {0x0308, Gcb::Extend, Incb::Extend, false},     // combining diaeresis
    {0x064E, Gcb::Extend, Incb::Extend, false},     // Arabic fatha
    {0x05BC, Gcb::Extend, Incb::Extend, false},     // Hebrew dagesh
    {0x0483, Gcb::Extend, Incb::Extend, false},     // combining Cyrillic titlo
    {0x0085, Gcb::Control, Incb::None, false},      // next line
    {0x200B, Gcb::Control, Incb::None, false},      // zero width space
    // Indic text, which the AVX-512, AVX2 and NEON kernels take by blocks of
    // one row.
    {0x0905, Gcb::Other, Incb::None, false},        // Devanagari letter a
    {0x0964, Gcb::Other, Incb::None, false},        // Devanagari danda
    {0x093F, Gcb::SpacingMark, Incb::None, false},  // Devanagari vowel sign i
    {0x0947, Gcb::Extend, Incb::Extend, false},     // Devanagari vowel sign e
    {0x0995, Gcb::Other, Incb::Consonant, false},   // Bengali ka
    {0x09CD, Gcb::Extend, Incb::Linker, false},     // Bengali virama
    {0x0D4E, Gcb::Prepend, Incb::None, false},      // Malayalam dot reph
    {0x0D15, Gcb::Other, Incb::Consonant, false},   // Malayalam ka
    {0x0D24, Gcb::Other, Incb::Consonant, false},   // Malayalam ta
    {0x0D4D, Gcb::Extend, Incb::Linker, false},     // Malayalam virama
    {0x0D3F, Gcb::SpacingMark, Incb::None, false},  // Malayalam vowel sign i
    // Emoji sequences, which the AVX-512 kernel takes by blocks, and what
    // ends them.
    {0xFE0F, Gcb::Extend, Incb::Extend, false},   // variation selector 16
    {0x1F3FD, Gcb::Extend, Incb::Extend, false},  // skin tone, medium
    {0x1F3FF, Gcb::Extend, Incb::Extend, false},  // skin tone, dark
    {0x1F469, Gcb::Other, Incb::None, true},      // woman
    {0x1F308, Gcb::Other, Incb::None, true},      // rainbow
    {0x1F3FA, Gcb::Other, Incb::None, true},      // amphora, before the skin tones
    {0x1F1F8, Gcb::RI, Incb::None, false},        // regional indicator S
    {0x1F1FF, Gcb::RI, Incb::None, false},        // regional indicator Z
    {0x1F1E5, Gcb::Other, Incb::None, true},      // below the regional indicators
    {0x1F100, Gcb::Other, Incb::None, false},     // digit zero full stop
    {0x1F64F, Gcb::Other, Incb::None, true},      // folded hands, whose row...
    {0x1F650, Gcb::Other, Incb::None, false},     // ...goes on in ornaments
    {0x1FBF0, Gcb::Other, Incb::None, false},     // segmented digit zero
    {0x2764, Gcb::Other, Incb::None, true},       // heavy black heart
};

inline bool model_is_control(Gcb g) {
    return g == Gcb::CR || g == Gcb::LF || g == Gcb::Control;
}

// Whether the rules put a boundary between s[i - 1] and s[i].
inline bool model_breaks_before(const std::vector<ModelChar> &s, size_t i) {
    const Gcb l = s[i - 1].gcb;
    const Gcb r = s[i].gcb;
    if (l == Gcb::CR && r == Gcb::LF) {
        return false;  // GB3
    }
    if (model_is_control(l) || model_is_control(r)) {
        return true;  // GB4, GB5
    }
    if (l == Gcb::L && (r == Gcb::L || r == Gcb::V || r == Gcb::LV || r == Gcb::LVT)) {
        return false;  // GB6
    }
    if ((l == Gcb::LV || l == Gcb::V) && (r == Gcb::V || r == Gcb::T)) {
        return false;  // GB7
    }
    if ((l == Gcb::LVT || l == Gcb::T) && r == Gcb::T) {
        return false;  // GB8
    }
    if (r == Gcb::Extend || r == Gcb::ZWJ || r == Gcb::SpacingMark || l == Gcb::Prepend) {
        return false;  // GB9, GB9a, GB9b
    }
    if (s[i].incb == Incb::Consonant) {  // GB9c
        bool linker = false;
        size_t j = i;
        while (j > 0 && (s[j - 1].incb == Incb::Extend || s[j - 1].incb == Incb::Linker)) {
            linker = linker || s[j - 1].incb == Incb::Linker;
            j--;
        }
        if (linker && j > 0 && s[j - 1].incb == Incb::Consonant) {
            return false;
        }
    }
    if (s[i].pict && l == Gcb::ZWJ) {  // GB11
        size_t j = i - 1;
        while (j > 0 && s[j - 1].gcb == Gcb::Extend) {
            j--;
        }
        if (j > 0 && s[j - 1].pict) {
            return false;
        }
    }
    if (l == Gcb::RI && r == Gcb::RI) {  // GB12, GB13
        size_t run = 0;
        for (size_t j = i; j > 0 && s[j - 1].gcb == Gcb::RI; j--) {
            run++;
        }
        if (run % 2 == 1) {
            return false;
        }
    }
    return true;  // GB999
}

// The byte offset where each cluster of the encoded sequence starts, then the
// sequence's length in bytes: clusters + 1 entries (just {0} when empty).
inline std::vector<size_t> model_cluster_starts(const std::vector<ModelChar> &s) {
    std::vector<size_t> starts = {0};
    size_t bytes = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (i > 0 && model_breaks_before(s, i)) {
            starts.push_back(bytes);
        }
        bytes += encode(s[i].cp).size();
    }
    if (!s.empty()) {
        starts.push_back(bytes);
    }
    return starts;
}

inline std::string model_encode(const std::vector<ModelChar> &s) {
    std::string out;
    for (const ModelChar &c : s) {
        out += encode(c.cp);
    }
    return out;
}

#endif
