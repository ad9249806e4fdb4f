// What str_slice asks of the allocator: one block of exactly N + 1 bytes for a
// result, nothing at all for NULL. Built with -Wl,--wrap=malloc so that the
// routine's calls land in __wrap_malloc.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "slice_model.h"
#include "str_slice.h"

// The linker's --wrap makes these names; they are not ours to choose.
extern "C" void *__real_malloc(size_t size);  // NOLINT(bugprone-reserved-identifier)

namespace {
bool recording = false;
std::vector<size_t> requests;
}  // namespace

extern "C" void *__wrap_malloc(size_t size) {  // NOLINT(bugprone-reserved-identifier)
    if (recording) {
        recording = false;  // the vector's own growth must not count
        requests.push_back(size);
        recording = true;
    }
    return __real_malloc(size);
}

namespace {

TEST(Allocation, OneBlockOfTheResultSizeOrNone) {
    const char text[] = "hello world";
    const auto len = static_cast<int64_t>(std::strlen(text));
    for (int32_t start = -14; start <= 14; start++) {
        for (int32_t end = -14; end <= 14; end++) {
            const ModelSlice want = model_slice(len, start, end);
            requests.clear();
            recording = true;
            char *got = str_slice(text, start, end);
            recording = false;
            if (want.found) {
                ASSERT_EQ(requests, std::vector<size_t>{static_cast<size_t>(want.count) + 1})
                    << "(" << start << ", " << end << ")";
            } else {
                EXPECT_TRUE(requests.empty()) << "(" << start << ", " << end << ")";
            }
            std::free(got);
        }
    }
}

TEST(Allocation, NoneForNullOrEmptyInput) {
    requests.clear();
    recording = true;
    char *from_null = str_slice(nullptr, 0, 1);
    char *from_empty = str_slice("", 0, 0);
    recording = false;
    EXPECT_EQ(from_null, nullptr);
    EXPECT_EQ(from_empty, nullptr);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
