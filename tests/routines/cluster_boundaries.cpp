// Where str_span_graphemes_n puts the cluster boundaries of each text, for a
// segmenter outside this project to compare with (icu_segmenter_check.js).
// Reads one text a line, as the hex of its UTF-8 bytes; writes one line a
// text, the byte offset where each cluster ends, found one cluster at a time
// from the start. Each cluster is also found from the end; where the two
// walks disagree, the line starts "backward" and gives what that walk found.
// With --unicode-version, prints STR_SLICE_UNICODE_VERSION instead.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "str_slice.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool decode_hex(const std::string &line, std::string &bytes) {
    bytes.clear();
    if (line.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < line.size(); i += 2) {
        const int high = hex_digit(line[i]);
        const int low = hex_digit(line[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes += static_cast<char>(high << 4 | low);
    }
    return true;
}

void print_offsets(const char *label, const std::vector<size_t> &ends) {
    std::fputs(label, stdout);
    for (size_t i = 0; i < ends.size(); i++) {
        std::printf(i == 0 ? "%zu" : " %zu", ends[i]);
    }
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--unicode-version") == 0) {
        std::puts(STR_SLICE_UNICODE_VERSION);
        return 0;
    }
    std::string line;
    std::string bytes;
    std::vector<size_t> forward;
    std::vector<size_t> backward;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!decode_hex(line, bytes)) {
            std::fprintf(stderr, "not a line of hex: %s\n", line.c_str());
            return 2;
        }
        line.clear();
        forward.clear();
        for (size_t at = 0; at < bytes.size();) {
            size_t from = 0;
            size_t to = 0;
            if (str_span_graphemes_n(bytes.data() + at, bytes.size() - at, 0, 1, &from, &to) == 0) {
                break;  // ill-formed: the segmenter's offsets will differ
            }
            at += to;
            forward.push_back(at);
        }
        const auto clusters = static_cast<int64_t>(forward.size());
        backward.assign(forward.size(), 0);
        for (int64_t k = 0; k < clusters; k++) {
            size_t from = 0;
            size_t to = 0;
            const int64_t end = k + 1 == clusters ? clusters : k + 1 - clusters;
            if (str_span_graphemes_n(bytes.data(), bytes.size(), k - clusters, end, &from, &to)) {
                backward[static_cast<size_t>(k)] = to;
            }
        }
        if (backward == forward) {
            print_offsets("", forward);
        } else {
            print_offsets("backward ", backward);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
