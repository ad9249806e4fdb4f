// A heap copy of some bytes exactly that long, with no terminator, so that
// AddressSanitizer sees any read past them.
#ifndef EXACT_BUFFER_H
#define EXACT_BUFFER_H

#include <cstdlib>
#include <cstring>
#include <string>

struct ExactBuffer {
    explicit ExactBuffer(const std::string &bytes)
        : data(static_cast<char *>(std::malloc(bytes.empty() ? 1 : bytes.size()))) {
        std::memcpy(data, bytes.data(), bytes.size());
    }
    ~ExactBuffer() {
        std::free(data);
    }
    ExactBuffer(const ExactBuffer &) = delete;
    ExactBuffer &operator=(const ExactBuffer &) = delete;
    char *data;
};

#endif
