/*
 * Builds sample texts of an exact byte length by repeating a script's phrase and filling the
 * remainder without splitting a character. Each text stays in a function-static map, so the
 * returned pointer remains valid as other texts are added. The character count is taken again on
 * each call.
 */
#include "utf8_texts.h"

#include <map>
#include <string>
#include <utility>

namespace {

const char *pattern_of(Script script) {
    switch (script) {
        case Script::ascii:
            return "The quick brown fox jumps over the lazy dog. ";
        case Script::latin:
            return "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148 "
                   "\u00fap\u011bl \u010f\u00e1belsk\u00e9 \u00f3dy. ";
        case Script::mixed:
            return "Cr\u00e8me br\u00fbl\u00e9e, na\u00efve caf\u00e9 \u2014 "
                   "\u6771\u4eac\u306e\u5bff\u53f8 \U0001f363 \U0001f600! ";
        case Script::cjk:
            break;
    }
    return "\u6587\u5b57\u5217\u3092\u5207\u308a\u51fa\u3059\u95a2\u6570\u3002"
           "\u6f22\u5b57\u3068\u304b\u306a\u3001\u30ab\u30bf\u30ab\u30ca\u3002";
}

}  // namespace

const char *script_name(Script script) {
    switch (script) {
        case Script::ascii:
            return "ascii";
        case Script::latin:
            return "latin";
        case Script::mixed:
            return "mixed";
        case Script::cjk:
            break;
    }
    return "cjk";
}

Utf8Text utf8_text(Script script, size_t bytes) {
    static std::map<std::pair<Script, size_t>, std::string> texts;
    std::string &text = texts[{script, bytes}];
    if (text.size() != bytes) {
        const std::string pattern = pattern_of(script);
        text.clear();
        while (text.size() + pattern.size() <= bytes) {
            text += pattern;
        }
        // The rest: whole characters of the pattern, then ASCII.
        size_t take = bytes - text.size();
        // Here take is less than the pattern's length, so the index is in range. Stepping back to
        // a first byte puts the cut between characters: for 64 bytes of cjk, whose pattern is 66
        // bytes of three-byte characters, take drops from 64 to 63 and one '.' fills the gap.
        while (take > 0 && !starts_character(pattern[take])) {
            take--;
        }
        text += pattern.substr(0, take);
        text.resize(bytes, '.');
    }
    int64_t chars = 0;
    for (char c : text) {
        chars += starts_character(c) ? 1 : 0;
    }
    return {text.c_str(), text.size(), chars};
}
