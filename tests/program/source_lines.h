// Finds where a check stands in a source file, so expected failure lines follow the source.
#ifndef SOURCE_LINES_H
#define SOURCE_LINES_H

#include <fstream>
#include <stdexcept>
#include <string>

// The 1-based number of the only line of `path` that contains `snippet`.
inline unsigned line_of(const std::string &path, const std::string &snippet) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::string line;
    unsigned number = 0;
    unsigned found = 0;
    unsigned matches = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.find(snippet) != std::string::npos) {
            found = number;
            matches++;
        }
    }
    if (matches != 1) {
        throw std::runtime_error(path + ": " + std::to_string(matches) + " lines contain " +
                                 snippet);
    }
    return found;
}

#endif
