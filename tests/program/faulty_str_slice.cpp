// Deliberately wrong slicing routines, one per build (chosen by a FAULT_* macro),
// each a small twist on the real one, to show what the program reports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" char *correct_str_slice(const char *str, int32_t start, int32_t end);

extern "C" char *str_slice(const char *str, int32_t start, int32_t end) {
#if defined(FAULT_EMPTY_FOR_EMPTY_RANGE)
    // An empty string instead of no result.
    if (str != nullptr && *str != '\0' && start == end) {
        return static_cast<char *>(std::calloc(1, 1));
    }
#elif defined(FAULT_CLAMPED_END)
    if (str != nullptr) {
        const auto len = static_cast<int32_t>(std::strlen(str));
        if (end > len) {
            end = len;
        }
    }
#elif defined(FAULT_NULL_FOR_WHOLE)
    if (str != nullptr && start == 0 && end == static_cast<int32_t>(std::strlen(str))) {
        return nullptr;
    }
#elif defined(FAULT_ONE_REQUEST)
    // Wrong on the one request named by WRONG_REQUEST ("START END TEXT", TEXT
    // "(null)" for a NULL string) and right on every other: NULL becomes "?",
    // and a slice becomes "?" too, which no case of the program expects.
    const char *wrong = std::getenv("WRONG_REQUEST");
    int32_t wrong_start = 0;
    int32_t wrong_end = 0;
    int text_at = 0;
    if (wrong == nullptr ||
        std::sscanf(wrong, "%d %d %n", &wrong_start, &wrong_end, &text_at) != 2) {
        std::abort();
    }
    const char *wrong_text = wrong + text_at;
    const bool same_str = std::strcmp(wrong_text, "(null)") == 0
                              ? str == nullptr
                              : str != nullptr && std::strcmp(str, wrong_text) == 0;
    if (same_str && start == wrong_start && end == wrong_end) {
        char *block = static_cast<char *>(std::malloc(2));
        if (block != nullptr) {
            std::memcpy(block, "?", 2);
        }
        return block;
    }
#elif defined(FAULT_TWO_BYTES_FOR_ONE)
    // A wrong text for a one-byte prefix only: "he" for (0, 1).
    if (start == 0 && end == 1) {
        end = 2;
    }
#else
#error "choose a FAULT_* macro"
#endif
    return correct_str_slice(str, start, end);
}
