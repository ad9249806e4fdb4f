// Slices of a string of 2^31 + 16 bytes: its length does not fit in 32 bits,
// and must not wrap into a wrong answer. Needs about 4 GiB at its peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "slice_model.h"
#include "span_checks.h"
#include "str_slice.h"

namespace {

const size_t kLen = (size_t{1} << 31) + 16;
const size_t kMiddle = size_t{1} << 31;

class HugeString : public testing::Test {
  public:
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

// Frees `got` after holding it against the model's answer for (start, end).
void expect_model_slice(char *got, int64_t start, int64_t end) {
    SCOPED_TRACE(testing::Message() << "(" << start << ", " << end << ")");
    const ModelSlice want = model_slice(static_cast<int64_t>(kLen), start, end);
    if (!want.found) {
        EXPECT_EQ(got, nullptr);
        return;
    }
    ASSERT_NE(got, nullptr);
    const auto count = static_cast<size_t>(want.count);
    EXPECT_EQ(std::memcmp(got, HugeString::text + want.from, count), 0);
    EXPECT_EQ(got[count], '\0');
    std::free(got);
}

// The span forms' offsets past 2^31 too: size_t, not a wrapped int.
void expect_model_span(const HugeCase &c) {
    const ModelSlice want = model_slice(static_cast<int64_t>(kLen), c.start, c.end);
    const std::string where = "(" + std::to_string(c.start) + ", " + std::to_string(c.end) + ")";
    const auto from = static_cast<size_t>(want.from);
    const auto to = static_cast<size_t>(want.from + want.count);
    expect_span(
        [&](size_t *f, size_t *t) { return str_span(HugeString::text, c.start, c.end, f, t); },
        want.found, from, to, where);
    expect_span([&](size_t *f,
                    size_t *t) { return str_span_n(HugeString::text, kLen, c.start, c.end, f, t); },
                want.found, from, to, "_n " + where);
}

TEST_F(HugeString, SlicesMatchTheModel) {
    for (const HugeCase &c : kCases) {
        expect_model_slice(str_slice(text, c.start, c.end), c.start, c.end);
        expect_model_slice(str_slice_n(text, kLen, c.start, c.end), c.start, c.end);
        expect_model_span(c);
    }
}

// Positions past INT32_MAX named from the front, which only int64 indexes can.
TEST_F(HugeString, KnownLengthReachesEveryPosition) {
    const auto len = static_cast<int64_t>(kLen);
    const auto middle = static_cast<int64_t>(kMiddle);
    const std::pair<int64_t, int64_t> kWide[] = {
        {middle - 16, middle + 16}, {middle, len}, {len - 1, len}, {middle + 1, -1}, {len, len},
    };
    for (const auto &[start, end] : kWide) {
        expect_model_slice(str_slice_n(text, kLen, start, end), start, end);
    }
}

// Characters and clusters found past byte 2^31 by the known-length forms: the
// ASCII run before them is counted, the multi-byte ones there are whole.
TEST_F(HugeString, CharactersPastTwoGiB) {
    const std::string marks = "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";  // 3 characters
    const size_t at = kMiddle + 2;
    const std::string saved(text + at, marks.size());
    std::copy(marks.begin(), marks.end(), text + at);
    const auto first = static_cast<int64_t>(at);  // all ASCII before: a character index too
    const auto after = static_cast<int64_t>(kLen - at - marks.size());
    const std::pair<int64_t, int64_t> kRequests[] = {{first, first + 3}, {-after - 3, -after}};
    for (const auto &[start, end] : kRequests) {
        // Each mark is a cluster of its own too, among the x's.
        for (char *got : {str_slice_utf8_n(text, kLen, start, end),
                          str_slice_graphemes_n(text, kLen, start, end)}) {
            EXPECT_NE(got, nullptr) << start << ", " << end;
            if (got != nullptr) {
                EXPECT_EQ(std::string(got), marks) << start << ", " << end;
            }
            std::free(got);
        }
    }
    std::copy(saved.begin(), saved.end(), text + at);
}

}  // namespace
