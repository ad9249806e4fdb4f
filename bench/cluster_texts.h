// The texts the cluster benchmarks take: ASCII, Latin with combining marks,
// CJK and emoji sequences, each exactly `bytes` long, made of whole clusters
// from its list and padded with '.', with where each cluster begins.
#ifndef CLUSTER_TEXTS_H
#define CLUSTER_TEXTS_H

#include <cstddef>
#include <vector>

enum class Kind { ascii, combining, cjk, emoji };

const char *kind_name(Kind kind);

struct Text {
    const char *bytes;  // NUL-terminated
    size_t size;
    std::vector<size_t> starts;  // where each cluster begins, then size
};

// Made once per kind and size, then kept.
const Text &text_of(Kind kind, size_t bytes);

#endif
