// UTF-8 read apart from the routines: characters encoded and decoded by their
// code point's value, not by tables of byte ranges. The checks build texts with
// encode, and judge every result with is_well_formed.
#ifndef UTF8_MODEL_H
#define UTF8_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::string encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Bytes of the well-formed character at `at`, or 0: decodes the value, then
// asks that it needed every byte it took, is no surrogate and is in Unicode.
inline size_t char_length_at(const std::string &bytes, size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        length = 2, value = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
        length = 3, value = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
        length = 4, value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; i++) {
        const auto b = static_cast<unsigned char>(bytes[at + i]);
        if ((b >> 6) != 0x2) {
            return 0;
        }
        value = (value << 6) | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value >= least[length] && value <= 0x10FFFF && !surrogate ? length : 0;
}

// Where each character of the longest well-formed prefix starts, then where it ends.
inline std::vector<size_t> well_formed_prefix(const std::string &bytes) {
    std::vector<size_t> starts{0};
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = char_length_at(bytes, at);
        if (length == 0) {
            break;
        }
        at += length;
        starts.push_back(at);
    }
    return starts;
}

inline bool is_well_formed(const std::string &bytes) {
    return well_formed_prefix(bytes).back() == bytes.size();
}

// The same for the longest well-formed suffix: where each of its characters
// starts, then the end of the bytes.
inline std::vector<size_t> well_formed_suffix(const std::string &bytes) {
    // whole[i]: bytes [i, size) are well-formed.
    std::vector<bool> whole(bytes.size() + 1, false);
    whole[bytes.size()] = true;
    size_t first = bytes.size();
    for (size_t i = bytes.size(); i-- > 0;) {
        const size_t length = char_length_at(bytes, i);
        whole[i] = length != 0 && whole[i + length];
        if (whole[i]) {
            first = i;
        }
    }
    std::vector<size_t> starts{first};
    for (size_t at = first; at < bytes.size();) {
        at += char_length_at(bytes, at);
        starts.push_back(at);
    }
    return starts;
}

#endif
