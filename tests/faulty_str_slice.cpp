// Deliberately wrong slicing routines, one per build (chosen by a FAULT_* macro),
// each a small twist on the real one, to show what the program reports.
#include <cstdint>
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
