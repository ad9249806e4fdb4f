#include "cluster_texts.h"

#include <map>
#include <string>
#include <utility>

const char *kind_name(Kind kind) {
    switch (kind) {
        case Kind::ascii:
            return "ascii";
        case Kind::combining:
            return "combining";
        case Kind::cjk:
            return "cjk";
        case Kind::emoji:
            break;
    }
    return "emoji";
}

namespace {

// Each text is made of whole clusters from its list, padded with '.'.
std::vector<std::string> clusters_of(Kind kind) {
    switch (kind) {
        case Kind::ascii:
            return {"T", "h", "e", " ", "q", "u", "i", "c", "k", " ", "f", "o", "x", ".", " "};
        case Kind::combining:
            return {"C",       "r", "e\u0300", "m", "e",       " ", "b", "r",
                    "u\u0302", "l", "e\u0301", "e", " ",       "V", "i", "e\u0323\u0302",
                    "t",       " ", "n",       "a", "i\u0308", "v", "e", " "};
        case Kind::cjk:
            return {"\u6587", "\u5b57", "\u5217", "\u3092", "\u5207", "\u308a",
                    "\u51fa", "\u3059", "\u95a2", "\u6570", "\u3002", "\u6f22"};
        case Kind::emoji:
            break;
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
    static std::map<std::pair<Kind, size_t>, Text> texts;
    static std::map<std::pair<Kind, size_t>, std::string> storage;
    auto found = texts.find({kind, bytes});
    if (found != texts.end()) {
        return found->second;
    }
    std::string &s = storage[{kind, bytes}];
    std::vector<size_t> starts;
    const std::vector<std::string> clusters = clusters_of(kind);
    for (size_t i = 0; s.size() + clusters[i % clusters.size()].size() <= bytes; i++) {
        starts.push_back(s.size());
        s += clusters[i % clusters.size()];
    }
    while (s.size() < bytes) {
        starts.push_back(s.size());
        s += '.';
    }
    starts.push_back(s.size());
    return texts[{kind, bytes}] = Text{s.c_str(), s.size(), starts};
}
