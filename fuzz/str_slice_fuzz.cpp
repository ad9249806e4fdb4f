// Fuzzes str_slice against the model of its range rules. Input: start and end
// as two little-endian int32, then the string's bytes (it ends at the first NUL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "slice_model.h"
#include "str_slice.h"

namespace {

int32_t read_int32(const uint8_t *bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<int32_t>(value);
}

void check(const char *str, int64_t len, int32_t start, int32_t end) {
    const ModelSlice want = model_slice(len, start, end);
    char *got = str_slice(str, start, end);
    if (!want.found) {
        if (got != nullptr) {
            std::abort();
        }
        return;
    }
    const auto count = static_cast<size_t>(want.count);
    if (got == nullptr || std::memcmp(got, str + want.from, count) != 0 || got[count] != '\0') {
        std::abort();
    }
    std::free(got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) {
        return 0;
    }
    const int32_t start = read_int32(data);
    const int32_t end = read_int32(data + 4);
    const std::string text(reinterpret_cast<const char *>(data + 8), size - 8);
    const char *str = text.c_str();
    const auto len = static_cast<int64_t>(std::strlen(str));

    check(str, len, start, end);
    if (str_slice(nullptr, start, end) != nullptr) {
        std::abort();
    }

    // With both indexes non-negative nothing past byte end may be read: give
    // the routine exactly `end` bytes and no terminator, and let ASan watch.
    if (start >= 0 && end > 0 && end <= len) {
        auto *bare = static_cast<char *>(std::malloc(static_cast<size_t>(end)));
        std::memcpy(bare, str, static_cast<size_t>(end));
        check(bare, len, start, end);
        std::free(bare);
    }
    return 0;
}
