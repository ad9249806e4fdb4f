// What str_slice is measured against, each built apart from the benchmark so
// that no call is inlined into its loop.
#ifndef BASELINES_H
#define BASELINES_H

#include <cstddef>
#include <cstdint>
#include <string>

// A direct reading of the range rules: full length scan, checks, allocation, copy.
char *naive_slice(const char *str, int32_t start, int32_t end);

// strndup from an offset worked out beforehand.
char *strndup_at(const char *str, size_t from, size_t count);

// A std::string of the whole input, then substr.
std::string std_string_slice(const char *str, int32_t start, int32_t end);

// The floor for a slice that needs the length: scan, allocate, copy.
char *floor_copy(const char *str, size_t from, size_t count);

// The floor when the length is known: allocate, copy.
char *plain_copy(const char *str, size_t from, size_t count);

#endif
