// Slices of a string of 2^31 + 16 bytes: its length does not fit in 32 bits,
// and must not wrap into a wrong answer. Needs about 4 GiB at its peak.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "slice_model.h"
#include "str_slice.h"

namespace {

const size_t kLen = (size_t{1} << 31) + 16;
const size_t kMiddle = size_t{1} << 31;

class HugeString : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        text = static_cast<char *>(std::malloc(kLen + 1));
        ASSERT_NE(text, nullptr);
        std::memset(text, 'x', kLen);
        text[kLen] = '\0';
        // Distinct bytes where the slices fall, so a wrong offset shows.
        std::memcpy(text, "HEAD-0123456789-abcdefghijklmnop", 32);
        std::memcpy(text + kMiddle - 16, "left-of-2^31.../right-of-2^31...", 32);
        std::memcpy(text + kLen - 32, "TAIL-0123456789-abcdefghijklmno!", 32);
    }
    static void TearDownTestSuite() {
        std::free(text);
    }
    static char *text;
};

char *HugeString::text = nullptr;

struct HugeCase {
    int32_t start;
    int32_t end;
};

const HugeCase kCases[] = {
    {0, 16},                      // start, counting from the front
    {INT32_MIN, INT32_MIN + 16},  // from byte 16: the real length, not a wrapped one
    {-16, -1},                    // end
    {-32, -16},                   // end, 16 bytes further in
    {-1, INT32_MAX},              // normalised start lies past any int32 end
    {INT32_MAX - 8, INT32_MAX},   // up to the last byte an int32 end reaches
    {-40, -8},                    // across byte 2^31, from the back
    {INT32_MAX, -1},              // across byte 2^31, mixed
    {0, -1},                      // 2^31 + 15 bytes: more than an int32 counts
};

TEST_F(HugeString, SlicesMatchTheModel) {
    const auto len = static_cast<int64_t>(kLen);
    for (const HugeCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << "(" << c.start << ", " << c.end << ")");
        const ModelSlice want = model_slice(len, c.start, c.end);
        char *got = str_slice(text, c.start, c.end);
        if (!want.found) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_NE(got, nullptr);
        const auto count = static_cast<size_t>(want.count);
        EXPECT_EQ(std::memcmp(got, text + want.from, count), 0);
        EXPECT_EQ(got[count], '\0');
        std::free(got);
    }
}

}  // namespace
