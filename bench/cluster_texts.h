// The texts the cluster benchmarks take: ASCII, Latin with combining marks,
// CJK and emoji sequences, and prose in the world's scripts, each exactly
// `bytes` long, made of whole clusters from its list and padded with '.',
// with where each cluster begins.
#ifndef CLUSTER_TEXTS_H
#define CLUSTER_TEXTS_H

#include <cstddef>
#include <vector>

enum class Kind {
    ascii,
    combining,
    cjk,
    emoji,
    // Scripts where no code point joins the next (precomposed Latin, no
    // vowel marks or points in Arabic and Hebrew, precomposed Hangul)...
    latin,
    polish,
    cyrillic,
    greek,
    arabic,
    hebrew,
    hangul,
    // ...and two dense with joining.
    devanagari,
    thai,
};

const char *kind_name(Kind kind);

struct Text {
    const char *bytes;  // NUL-terminated
    size_t size;
    std::vector<size_t> starts;  // where each cluster begins, then size
};

// Made once per kind and size, then kept.
const Text &text_of(Kind kind, size_t bytes);

#endif
