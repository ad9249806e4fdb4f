/*
 * Builds the benchmark texts and records the true cluster boundaries beside them. A kind selects a
 * list of strings, each one cluster; text_of repeats that list up to the requested byte size,
 * noting an offset before each append, so the boundaries come from construction and not from any
 * segmenter under test. Finished texts stay in static maps, which is why the pointers and
 * references handed out remain usable between benchmark runs. A wrong split in a list therefore
 * shows up as a wrong expected answer in the benchmarks.
 */
#include "cluster_texts.h"

#include <map>
#include <string>
#include <utility>

// The names become part of the registered benchmark names, such as count/icu/cjk, so changing one
// also changes which command-line filters match it. The returned literals have static storage and
// must not be freed.
const char *kind_name(Kind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a Kind is added.
    switch (kind) {
        case Kind::ascii:
            return "ascii";
        case Kind::combining:
            return "combining";
        case Kind::cjk:
            return "cjk";
        case Kind::emoji:
            return "emoji";
        case Kind::latin:
            return "latin";
        case Kind::polish:
            return "polish";
        case Kind::cyrillic:
            return "cyrillic";
        case Kind::greek:
            return "greek";
        case Kind::arabic:
            return "arabic";
        case Kind::hebrew:
            return "hebrew";
        case Kind::hangul:
            return "hangul";
        case Kind::devanagari:
            return "devanagari";
        case Kind::thai:
            return "thai";
    }
    // Reached only by a value that matches none of the enumerators.
    return "?";
}

namespace {

// Each text is made of whole clusters from its list, padded with '.'. The
// prose in other scripts is split as Unicode 17.0's rules split it (Intl.Segmenter
// of ICU 78 agrees); the checks hold the library to the same rules.
std::vector<std::string> clusters_of(Kind kind) {
    // Each string must be exactly one cluster, because text_of records one start per string.
    // Neighbours must not join either, and that includes the last entry followed by the first,
    // since the list is repeated end to end. A list may not be empty: text_of takes an index
    // modulo its size. The byte sizes given below assume that ordinary literals are encoded as
    // UTF-8.
    switch (kind) {
        // One byte per cluster, so byte offsets and cluster indexes coincide. A pass is 15 bytes,
        // and a 64-byte text is four passes followed by "The ", with no padding.
        case Kind::ascii:
            return {"T", "h", "e", " ", "q", "u", "i", "c", "k", " ", "f", "o", "x", ".", " "};
        case Kind::combining:
            return {"C",       "r", "e\u0300", "m", "e",       " ", "b", "r",
                    "u\u0302", "l", "e\u0301", "e", " ",       "V", "i", "e\u0323\u0302",
                    "t",       " ", "n",       "a", "i\u0308", "v", "e", " "};
        // Every entry is a single code point of 3 bytes, so a pass is 12 clusters in 36 bytes.
        // There is no space at the end, so the last ideograph meets the first one directly when
        // the list repeats; ideographs and kana do not join, so the boundary holds.
        case Kind::cjk:
            return {"\u6587", "\u5b57", "\u5217", "\u3092", "\u5207", "\u308a",
                    "\u51fa", "\u3059", "\u95a2", "\u6570", "\u3002", "\u6f22"};
        // Leaves the switch for the list after it, which also gives the function a return value
        // for a kind outside the enumerators.
        case Kind::emoji:
            break;
        case Kind::latin:
            return {
                "L",      "e", " ",      "c",      "\u0153", "u",      "r",      " ",      "a",
                " ",      "s", "e",      "s",      " ",      "r",      "a",      "i",      "s",
                "o",      "n", "s",      " ",      "q",      "u",      "e",      " ",      "l",
                "a",      " ", "r",      "a",      "i",      "s",      "o",      "n",      " ",
                "n",      "e", " ",      "c",      "o",      "n",      "n",      "a",      "\u00EE",
                "t",      " ", "p",      "o",      "i",      "n",      "t",      ".",      " ",
                "\u00C0", " ", "c",      "\u00F4", "t",      "\u00E9", " ",      "d",      "e",
                " ",      "l", "\u2019", "\u00E9", "g",      "l",      "i",      "s",      "e",
                ",",      " ", "p",      "r",      "\u00E8", "s",      " ",      "d",      "u",
                " ",      "c", "h",      "\u00E2", "t",      "e",      "a",      "u",      ",",
                " ",      "o", "\u00F9", " ",      "l",      "\u2019", "\u00E9", "t",      "\u00E9",
                " ",      "s", "\u2019", "a",      "c",      "h",      "\u00E8", "v",      "e",
                ",",      " ", "o",      "n",      " ",      "g",      "o",      "\u00FB", "t",
                "e",      " ", "\u00E0", " ",      "l",      "a",      " ",      "c",      "r",
                "\u00E8", "m", "e",      " ",      "b",      "r",      "\u00FB", "l",      "\u00E9",
                "e",      ".", " "};
        // Mixes 1-byte ASCII letters with 2-byte precomposed ones inside words, so the encoded
        // length changes often while each code point remains its own cluster.
        case Kind::polish:
            return {"Z",      "a",      "\u017C", "\u00F3", "\u0142", "\u0107", " ",      "g",
                    "\u0119", "\u015B", "l",      "\u0105", " ",      "j",      "a",      "\u017A",
                    "\u0144", ".",      " ",      "P",      "c",      "h",      "n",      "\u0105",
                    "\u0107", " ",      "w",      " ",      "t",      "\u0119", " ",      "\u0142",
                    "\u00F3", "d",      "\u017A", " ",      "j",      "e",      "\u017C", "a",
                    " ",      "l",      "u",      "b",      " ",      "o",      "\u015B", "m",
                    " ",      "s",      "k",      "r",      "z",      "y",      "\u0144", " ",
                    "f",      "i",      "g",      ".",      " ",      "\u0179", "d",      "\u017A",
                    "b",      "\u0142", "o",      " ",      "t",      "r",      "a",      "w",
                    "y",      ",",      " ",      "\u017C", "\u00F3", "\u0142", "w",      " ",
                    "i",      " ",      "\u0107", "m",      "a",      " ",      "\u015B", "p",
                    "i",      "\u0105", " ",      "p",      "o",      "d",      " ",      "g",
                    "a",      "\u0142", "\u0119", "z",      "i",      "\u0105", ".",      " "};
        case Kind::cyrillic:
            return {"\u0421", "\u044A", "\u0435", "\u0448", "\u044C", " ",      "\u0436", "\u0435",
                    " ",      "\u0435", "\u0449", "\u0451", " ",      "\u044D", "\u0442", "\u0438",
                    "\u0445", " ",      "\u043C", "\u044F", "\u0433", "\u043A", "\u0438", "\u0445",
                    " ",      "\u0444", "\u0440", "\u0430", "\u043D", "\u0446", "\u0443", "\u0437",
                    "\u0441", "\u043A", "\u0438", "\u0445", " ",      "\u0431", "\u0443", "\u043B",
                    "\u043E", "\u043A", ",",      " ",      "\u0434", "\u0430", " ",      "\u0432",
                    "\u044B", "\u043F", "\u0435", "\u0439", " ",      "\u0447", "\u0430", "\u044E",
                    ".",      " ",      "\u0412", " ",      "\u0447", "\u0430", "\u0449", "\u0430",
                    "\u0445", " ",      "\u044E", "\u0433", "\u0430", " ",      "\u0436", "\u0438",
                    "\u043B", " ",      "\u0431", "\u044B", " ",      "\u0446", "\u0438", "\u0442",
                    "\u0440", "\u0443", "\u0441", "?",      " ",      "\u0414", "\u0430", ",",
                    " ",      "\u043D", "\u043E", " ",      "\u0444", "\u0430", "\u043B", "\u044C",
                    "\u0448", "\u0438", "\u0432", "\u044B", "\u0439", " ",      "\u044D", "\u043A",
                    "\u0437", "\u0435", "\u043C", "\u043F", "\u043B", "\u044F", "\u0440", "!",
                    " "};
        case Kind::greek:
            return {"\u039E", "\u03B5", "\u03C3", "\u03BA", "\u03B5", "\u03C0", "\u03AC", "\u03B6",
                    "\u03C9", " ",      "\u03C4", "\u03B7", "\u03BD", " ",      "\u03C8", "\u03C5",
                    "\u03C7", "\u03BF", "\u03C6", "\u03B8", "\u03CC", "\u03C1", "\u03B1", " ",
                    "\u03B2", "\u03B4", "\u03B5", "\u03BB", "\u03C5", "\u03B3", "\u03BC", "\u03AF",
                    "\u03B1", ".",      " ",      "\u03A4", "\u03AC", "\u03C7", "\u03B9", "\u03C3",
                    "\u03C4", "\u03B7", " ",      "\u03B1", "\u03BB", "\u03CE", "\u03C0", "\u03B7",
                    "\u03BE", " ",      "\u03B2", "\u03B1", "\u03C6", "\u03AE", "\u03C2", " ",
                    "\u03C8", "\u03B7", "\u03BC", "\u03AD", "\u03BD", "\u03B7", " ",      "\u03B3",
                    "\u03B7", ",",      " ",      "\u03B4", "\u03C1", "\u03B1", "\u03C3", "\u03BA",
                    "\u03B5", "\u03BB", "\u03AF", "\u03B6", "\u03B5", "\u03B9", " ",      "\u03C5",
                    "\u03C0", "\u03AD", "\u03C1", " ",      "\u03BD", "\u03C9", "\u03B8", "\u03C1",
                    "\u03BF", "\u03CD", " ",      "\u03BA", "\u03C5", "\u03BD", "\u03CC", "\u03C2",
                    ".",      " "};
        case Kind::arabic:
            return {"\u0646", "\u0635", " ",      "\u062D", "\u0643", "\u064A", "\u0645", " ",
                    "\u0644", "\u0647", " ",      "\u0633", "\u0631", " ",      "\u0642", "\u0627",
                    "\u0637", "\u0639", " ",      "\u0648", "\u0630", "\u0648", " ",      "\u0634",
                    "\u0623", "\u0646", " ",      "\u0639", "\u0638", "\u064A", "\u0645", " ",
                    "\u0645", "\u0643", "\u062A", "\u0648", "\u0628", " ",      "\u0639", "\u0644",
                    "\u0649", " ",      "\u062B", "\u0648", "\u0628", " ",      "\u0623", "\u062E",
                    "\u0636", "\u0631", " ",      "\u0648", "\u0645", "\u063A", "\u0644", "\u0641",
                    " ",      "\u0628", "\u062C", "\u0644", "\u062F", " ",      "\u0623", "\u0632",
                    "\u0631", "\u0642", ".",      " ",      "\u0635", "\u0641", " ",      "\u062E",
                    "\u0644", "\u0642", " ",      "\u062E", "\u0648", "\u062F", " ",      "\u0643",
                    "\u0645", "\u062B", "\u0644", " ",      "\u0627", "\u0644", "\u0634", "\u0645",
                    "\u0633", " ",      "\u0625", "\u0630", " ",      "\u0628", "\u0632", "\u063A",
                    "\u062A", ".",      " "};
        case Kind::hebrew:
            return {"\u05D3", "\u05D2", " ",      "\u05E1", "\u05E7", "\u05E8", "\u05DF", " ",
                    "\u05E9", "\u05D8", " ",      "\u05D1", "\u05D9", "\u05DD", " ",      "\u05DE",
                    "\u05D0", "\u05D5", "\u05DB", "\u05D6", "\u05D1", " ",      "\u05D5", "\u05DC",
                    "\u05E4", "\u05EA", "\u05E2", " ",      "\u05DE", "\u05E6", "\u05D0", " ",
                    "\u05D7", "\u05D1", "\u05E8", "\u05D4", ".",      " ",      "\u05E2", "\u05D8",
                    "\u05DC", "\u05E3", " ",      "\u05D0", "\u05D1", "\u05E7", " ",      "\u05E0",
                    "\u05E1", " ",      "\u05D3", "\u05E8", "\u05DA", " ",      "\u05DE", "\u05D6",
                    "\u05D2", "\u05DF", " ",      "\u05E9", "\u05D4", "\u05EA", "\u05E4", "\u05D5",
                    "\u05E6", "\u05E5", " ",      "\u05DB", "\u05D9", " ",      "\u05D7", "\u05DD",
                    ".",      " "};
        // Each syllable is one precomposed code point of 3 bytes. Two such syllables never join;
        // only loose vowel or final-consonant jamo would attach to the one before, so the text
        // must not be stored decomposed.
        case Kind::hangul:
            return {"\uB2E4", "\uB78C", "\uC950", " ",      "\uD5CC", " ",      "\uCCC7", "\uBC14",
                    "\uD034", "\uC5D0", " ",      "\uD0C0", "\uACE0", "\uD30C", ".",      " ",
                    "\uD0A4", "\uC2A4", "\uC758", " ",      "\uACE0", "\uC720", "\uC870", "\uAC74",
                    "\uC740", " ",      "\uC785", "\uC220", "\uB07C", "\uB9AC", " ",      "\uB9CC",
                    "\uB098", "\uC57C", " ",      "\uD558", "\uACE0", " ",      "\uD2B9", "\uBCC4",
                    "\uD55C", " ",      "\uAE30", "\uC220", "\uC740", " ",      "\uD544", "\uC694",
                    "\uCE58", " ",      "\uC54A", "\uB2E4", ".",      " "};
        case Kind::devanagari:
            return {"\u090B",
                    "\u0937\u093F",
                    "\u092F\u094B\u0902",
                    " ",
                    "\u0915\u094B",
                    " ",
                    "\u0938",
                    "\u0924\u093E",
                    "\u0928\u0947",
                    " ",
                    "\u0935\u093E",
                    "\u0932\u0947",
                    " ",
                    "\u0926\u0941",
                    "\u0937\u094D\u091F",
                    " ",
                    "\u0930\u093E",
                    "\u0915\u094D\u0937",
                    "\u0938\u094B\u0902",
                    " ",
                    "\u0915\u0947",
                    " ",
                    "\u0930\u093E",
                    "\u091C\u093E",
                    " ",
                    "\u0930\u093E",
                    "\u0935",
                    "\u0923",
                    " ",
                    "\u0915\u093E",
                    " ",
                    "\u0938",
                    "\u0930\u094D\u0935",
                    "\u0928\u093E",
                    "\u0936",
                    " ",
                    "\u0915",
                    "\u0930",
                    "\u0928\u0947",
                    " ",
                    "\u0935\u093E",
                    "\u0932\u0947",
                    " ",
                    "\u0935\u093F",
                    "\u0937\u094D\u0923\u0941",
                    "\u0935",
                    "\u0924\u093E",
                    "\u0930",
                    " ",
                    "\u092D",
                    "\u0917",
                    "\u0935\u093E",
                    "\u0928",
                    " ",
                    "\u0936\u094D\u0930\u0940",
                    "\u0930\u093E",
                    "\u092E",
                    ",",
                    " ",
                    "\u0905",
                    "\u092F\u094B",
                    "\u0927\u094D\u092F\u093E",
                    " ",
                    "\u0915\u0947",
                    " ",
                    "\u092E",
                    "\u0939\u093E",
                    "\u0930\u093E",
                    "\u091C",
                    " ",
                    "\u0926",
                    "\u0936",
                    "\u0930",
                    "\u0925",
                    " ",
                    "\u0915\u0947",
                    " ",
                    "\u092C",
                    "\u0921\u093C\u0947",
                    " ",
                    "\u0938",
                    "\u092A\u0941",
                    "\u0924\u094D\u0930",
                    " ",
                    "\u0925\u0947",
                    "\u0964",
                    " "};
        case Kind::thai:
            return {"\u0E40",
                    "\u0E1B\u0E47",
                    "\u0E19",
                    "\u0E21",
                    "\u0E19\u0E38",
                    "\u0E29",
                    "\u0E22\u0E4C",
                    "\u0E2A\u0E38",
                    "\u0E14",
                    "\u0E1B",
                    "\u0E23",
                    "\u0E30",
                    "\u0E40",
                    "\u0E2A",
                    "\u0E23\u0E34",
                    "\u0E10",
                    "\u0E40",
                    "\u0E25\u0E34",
                    "\u0E28",
                    "\u0E04\u0E38",
                    "\u0E13",
                    "\u0E04\u0E48",
                    "\u0E32",
                    " ",
                    "\u0E01",
                    "\u0E27\u0E48",
                    "\u0E32",
                    "\u0E1A",
                    "\u0E23",
                    "\u0E23",
                    "\u0E14",
                    "\u0E32",
                    "\u0E1D\u0E39",
                    "\u0E07",
                    "\u0E2A\u0E31",
                    "\u0E15",
                    "\u0E27\u0E4C",
                    "\u0E40",
                    "\u0E14",
                    "\u0E23\u0E31",
                    "\u0E08",
                    "\u0E09",
                    "\u0E32",
                    "\u0E19",
                    " ",
                    "\u0E08",
                    "\u0E07",
                    "\u0E1D\u0E48",
                    "\u0E32",
                    "\u0E1F\u0E31",
                    "\u0E19",
                    "\u0E1E\u0E31",
                    "\u0E12",
                    "\u0E19",
                    "\u0E32",
                    "\u0E27\u0E34",
                    "\u0E0A",
                    "\u0E32",
                    "\u0E01",
                    "\u0E32",
                    "\u0E23",
                    " ",
                    "\u0E2D",
                    "\u0E22\u0E48",
                    "\u0E32",
                    "\u0E25\u0E49",
                    "\u0E32",
                    "\u0E07",
                    "\u0E1C",
                    "\u0E25",
                    "\u0E32",
                    "\u0E0D",
                    "\u0E24",
                    "\u0E45",
                    "\u0E40",
                    "\u0E02\u0E48",
                    "\u0E19",
                    "\u0E06\u0E48",
                    "\u0E32",
                    "\u0E1A\u0E35",
                    "\u0E11",
                    "\u0E32",
                    "\u0E43",
                    "\u0E04",
                    "\u0E23",
                    " "};
    }
    return {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
            " ",
            "\U0001F1FA\U0001F1F8",
            "\U0001F1EF\U0001F1F5",
            "\U0001F44B\U0001F3FD",
            " ",
            "\U0001F3F3\uFE0F\u200D\U0001F308",
            "a",
            "\U0001F469\U0001F3FE\u200D\U0001F4BB",
            " "};
}

}  // namespace

const Text &text_of(Kind kind, size_t bytes) {
    // Both maps use the same key. A Text holds only a pointer to its bytes, so the string that
    // owns them must live as long and must not move. std::map never relocates its elements on
    // insertion, which matters even for short strings, whose bytes may sit inside the string
    // object itself. A vector of strings would not give this.
    static std::map<std::pair<Kind, size_t>, Text> texts;
    static std::map<std::pair<Kind, size_t>, std::string> storage;
    // Later calls return the same object, so a benchmark function that is entered again for the
    // same size does not rebuild a text of up to 64 MiB.
    auto found = texts.find({kind, bytes});
    if (found != texts.end()) {
        return found->second;
    }
    // Inserts an empty string and builds the text in place, so no finished string has to be copied
    // or moved into the map.
    std::string &s = storage[{kind, bytes}];
    std::vector<size_t> starts;
    const std::vector<std::string> clusters = clusters_of(kind);
    // The size is tested before appending, so a cluster is never cut. The loop ends at the first
    // cluster that does not fit, even if a later, shorter one would. For emoji at 64 bytes, six
    // clusters reach 51; the rainbow flag needs 14 more, which would make 65, so filling stops
    // there.
    for (size_t i = 0; s.size() + clusters[i % clusters.size()].size() <= bytes; i++) {
        starts.push_back(s.size());
        s += clusters[i % clusters.size()];
    }
    // Each '.' is a cluster of its own and needs its own start. The emoji text above gets 13 of
    // them, for 19 clusters in all; CJK at 64 bytes has 21 ideographs and kana in 63 bytes and
    // then one '.'.
    while (s.size() < bytes) {
        starts.push_back(s.size());
        s += '.';
    }
    // The closing entry makes the cluster count starts.size() - 1 and lets starts[n] serve as the
    // end of the first n clusters, up to the whole text. For zero bytes it is the only entry,
    // giving a count of 0.
    starts.push_back(s.size());
    // The pointer is taken only now, because appending may have reallocated the buffer; starts
    // holds offsets and is unaffected by that. The string must not be modified from here on. The
    // assignment yields the element inside the map, so the returned reference does not refer to
    // the temporary Text.
    return texts[{kind, bytes}] = Text{s.c_str(), s.size(), starts};
}
