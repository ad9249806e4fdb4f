// Unicode's own data files, as the checks read them: from the folder that
// STR_SLICE_UNICODE_DATA names (data/unicode-VERSION/ in the tree), each
// refused unless it names the version the library claims.
#ifndef UNICODE_DATA_H
#define UNICODE_DATA_H

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "str_slice.h"
#include "utf8_model.h"

// The lines of `name` in the data folder, or an empty vector with `error` set
// when the folder is unknown, the file is missing, or it names another
// version: a UCD file on its first line ("# GraphemeBreakTest-17.0.0.txt"),
// an emoji file on its "# Version: 17.0" line.
inline std::vector<std::string> unicode_data_lines(const std::string &name, std::string &error) {
    const char *dir = std::getenv("STR_SLICE_UNICODE_DATA");
    if (dir == nullptr) {
        error = "STR_SLICE_UNICODE_DATA is not set: it names the folder of Unicode's files";
        return {};
    }
    const std::string path = std::string(dir) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        error = "no " + path;
        return {};
    }
    const std::string version = STR_SLICE_UNICODE_VERSION;
    const std::string stem = name.substr(0, name.rfind('.'));
    bool named = lines[0] == "# " + stem + "-" + version + ".txt";
    if (!named && lines[0] == "# " + name) {
        const std::string major_minor = version.substr(0, version.rfind('.'));
        for (size_t i = 1; i < lines.size() && !lines[i].empty() && lines[i][0] == '#'; i++) {
            named = named || lines[i] == "# Version: " + major_minor;
        }
    }
    if (!named) {
        error =
            path + " does not name Unicode " + version + ": its first line is '" + lines[0] + "'";
        return {};
    }
    return lines;
}

inline std::string trimmed(const std::string &s) {
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Each data line of a UCD-format file, its fields split at ';' and trimmed,
// the first one a code point or a range "XXXX..YYYY".
struct DataLine {
    uint32_t first, last;
    std::vector<std::string> values;
};

inline std::vector<DataLine> data_lines(const std::vector<std::string> &lines) {
    std::vector<DataLine> out;
    for (const std::string &line : lines) {
        const std::string data = trimmed(line.substr(0, line.find('#')));
        if (data.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream in(data);
        for (std::string field; std::getline(in, field, ';');) {
            fields.push_back(trimmed(field));
        }
        const size_t dots = fields[0].find("..");
        DataLine entry{};
        entry.first = static_cast<uint32_t>(std::stoul(fields[0].substr(0, dots), nullptr, 16));
        entry.last =
            dots == std::string::npos
                ? entry.first
                : static_cast<uint32_t>(std::stoul(fields[0].substr(dots + 2), nullptr, 16));
        entry.values.assign(fields.begin() + 1, fields.end());
        out.push_back(entry);
    }
    return out;
}

// A line of GraphemeBreakTest.txt, "÷ 0020 × 0308 ÷ 0020 ÷\t# ...": the text
// it spells, and where each cluster starts, then the text's length. False for
// a comment line.
inline bool parse_break_test_line(const std::string &line, std::string &bytes,
                                  std::vector<size_t> &starts) {
    std::istringstream in(line.substr(0, line.find('#')));
    bytes.clear();
    starts.clear();
    bool boundary = false;
    for (std::string token; in >> token;) {
        if (token == "\u00f7") {
            boundary = true;
        } else if (token == "\u00d7") {
            boundary = false;
        } else {
            if (boundary || bytes.empty()) {
                starts.push_back(bytes.size());
            }
            bytes += encode(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        }
    }
    starts.push_back(bytes.size());
    return boundary && !bytes.empty();
}

// Every sequence of emoji-test.txt, encoded, with the line that gives it.
struct EmojiSequence {
    std::string bytes;
    std::string line;
};

inline std::vector<EmojiSequence> emoji_sequences(const std::vector<std::string> &lines) {
    std::vector<EmojiSequence> out;
    for (const std::string &line : lines) {
        const size_t semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos) {
            continue;
        }
        std::istringstream points(line.substr(0, semicolon));
        std::string bytes;
        for (std::string hex; points >> hex;) {
            bytes += encode(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        }
        out.push_back({bytes, line});
    }
    return out;
}

#endif
