// str_slice.hpp: views into the caller's text, std::nullopt where the C
// routine gives NULL, and the C routines' answers for every request. Built
// with exceptions and RTTI off, as a C++ caller of the header may be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "slice_model.h"
#include "str_slice.hpp"

namespace {

using View = std::optional<std::string_view>;

// The view lies inside `text`, not in a copy.
void expect_view(View got, std::string_view text, std::string_view want, const std::string &where) {
    // ASSERT_TRUE leaves only this helper, not the calling test, and it must come before the lines
    // below, which dereference got.
    ASSERT_TRUE(got.has_value()) << where;
    EXPECT_EQ(*got, want) << where;
    // Equal contents would also hold for a copy, so these two pointer bounds are what tie the view
    // to the caller's buffer.
    EXPECT_GE(got->data(), text.data()) << where;
    EXPECT_LE(got->data() + got->size(), text.data() + text.size()) << where;
}

TEST(View, KnownAnswers) {
    // The explicit length 5 keeps the NULs, where a plain literal would end after 'a'. End -1
    // becomes 4, so the slice is bytes 1 to 3.
    const std::string_view bytes("a\0b\0c", 5);
    expect_view(strslice::bytes(bytes, 1, -1), bytes, std::string_view("\0b\0", 3), "bytes");
    const std::string_view text = "h\u00e9llo w\u00f6rld";
    // The text has 11 code points, so -5 becomes 6 and -1 becomes 10: characters 6 to 9, with the
    // end left out.
    expect_view(strslice::code_points(text, -5, -1), text, "w\u00f6rl", "code points");
    expect_view(strslice::code_points(text, 1, 2), text, "\u00e9", "one character");
    expect_view(strslice::bytes(text, 1, 3), text, "\u00e9", "its bytes");
    // Four regional indicators pair into two clusters. Start -1 becomes 1, so the slice is the
    // whole second pair.
    const std::string_view flags = "\U0001F1FA\U0001F1F8\U0001F1EF\U0001F1F5";
    expect_view(strslice::graphemes(flags, -1, 2), flags, "\U0001F1EF\U0001F1F5", "a flag");
}

TEST(View, NulloptWhereTheRoutineGivesNull) {
    // Five characters in 6 bytes, so byte end 7 and character end 6 each pass the length by one.
    // An empty range such as 3, 3 also gives nullopt.
    const std::string_view text = "h\u00e9llo";
    EXPECT_EQ(strslice::bytes(text, 0, 7), std::nullopt);
    EXPECT_EQ(strslice::bytes(text, 3, 3), std::nullopt);
    EXPECT_EQ(strslice::code_points(text, 0, 6), std::nullopt);  // 5 characters
    EXPECT_EQ(strslice::code_points("a\xc0\xaf", 0, 3), std::nullopt);
    EXPECT_EQ(strslice::graphemes("e\u0301", 0, 2), std::nullopt);  // one cluster
    EXPECT_EQ(strslice::graphemes(std::string_view(), 0, 1), std::nullopt);
    EXPECT_EQ(strslice::bytes(std::string_view(), 0, 1), std::nullopt);
    EXPECT_EQ(strslice::code_points(std::string_view(), -1, 0), std::nullopt);
    // Empty again, but with a non-null pointer, unlike the default views above.
    EXPECT_EQ(strslice::bytes(text.substr(0, 0), 0, 1), std::nullopt);
}

// Frees `copy` after checking that the view holds its bytes, or that both are
// missing where the model finds nothing.
void expect_same(char *copy, View view, bool found, const std::string &where) {
    // The checks here are EXPECT, not ASSERT, so that a failure still reaches the free below.
    EXPECT_EQ(view.has_value(), copy != nullptr) << where;
    EXPECT_EQ(found, copy != nullptr) << where;
    if (copy != nullptr && view.has_value()) {
        EXPECT_EQ(std::memcmp(copy, view->data(), view->size()), 0) << where;
        // The view's size must land on the copy's terminator. strlen could not measure the copy,
        // since the test text holds a NUL of its own.
        EXPECT_EQ(copy[view->size()], '\0') << where;
    }
    std::free(copy);
}

// Every request near the length, against the allocating C routines.
TEST(View, AgreesWithTheAllocatingRoutines) {
    // 12 bytes: 'e' with its accent takes 3, the NUL 1, then 3, 1 and 4. The accent is a code
    // point but joins the cluster of 'e', hence 6 and 5 below.
    const std::string text = std::string("e\u0301") + '\0' + "\u4e2dz\U0001f600";
    const int64_t chars = 6;
    const int64_t clusters = 5;
    const auto bytes = static_cast<int64_t>(text.size());
    // Both bounds run from -14 to 14, two past the byte length on either side, which also passes
    // the smaller character and cluster counts.
    for (int64_t start = -bytes - 2; start <= bytes + 2; start++) {
        for (int64_t end = -bytes - 2; end <= bytes + 2; end++) {
            const std::string where = std::to_string(start) + ", " + std::to_string(end);
            const ModelSlice want = model_slice(bytes, start, end);
            char *copy = str_slice_n(text.data(), text.size(), start, end);
            const View by_bytes = strslice::bytes(text, start, end);
            ASSERT_EQ(by_bytes.has_value(), copy != nullptr) << where;
            ASSERT_EQ(want.found, copy != nullptr) << where;
            if (copy != nullptr) {
                EXPECT_EQ(*by_bytes, std::string_view(copy, static_cast<size_t>(want.count)))
                    << where;
                // Checks the position too, as equal bytes could come from elsewhere.
                EXPECT_EQ(by_bytes->data(), text.data() + want.from) << where;
            }
            std::free(copy);

            // Only found is taken from the model here: its from and count would be in characters
            // or clusters, not bytes.
            expect_same(str_slice_utf8_n(text.data(), text.size(), start, end),
                        strslice::code_points(text, start, end),
                        model_slice(chars, start, end).found, where);
            expect_same(str_slice_graphemes_n(text.data(), text.size(), start, end),
                        strslice::graphemes(text, start, end),
                        model_slice(clusters, start, end).found, where);
        }
    }
}

// Heads, tails and counts: views into the text, the C routines' offsets,
// an empty text an empty answer (whatever its pointer), nullopt only for
// ill-formed text where they look.
TEST(View, HeadsTailsAndCounts) {
    const std::string_view text = "h\u00e9llo \U0001F1FA\U0001F1F8 e\u0301!";
    expect_view(strslice::head_graphemes(text, 7), text, "h\u00e9llo \U0001F1FA\U0001F1F8",
                "7 clusters");
    // The first six clusters take 7 bytes and the flag needs 8 more. That passes 10, so it is
    // dropped whole rather than split.
    expect_view(strslice::head_graphemes(text, 7, 10), text, "h\u00e9llo ", "and 10 bytes");
    expect_view(strslice::head_code_points(text, 2), text, "h\u00e9", "2 code points");
    expect_view(strslice::tail_graphemes(text, 2), text, "e\u0301!", "last 2 clusters");
    // The last two code points, the accent and '!', take 3 bytes, so the limit of 2 leaves only
    // '!'.
    expect_view(strslice::tail_code_points(text, 2, 2), text, "!", "2 code points in 2 bytes");
    expect_view(strslice::tail_graphemes(text, 100), text, text, "all of it");
    EXPECT_EQ(strslice::count_graphemes(text), std::optional<size_t>(10));
    EXPECT_EQ(strslice::count_code_points(text), std::optional<size_t>(12));
    EXPECT_EQ(strslice::valid_utf8_length(text), text.size());

    // 0xFF never occurs in UTF-8. Asking for 20 clusters runs into it, while asking for 3 code
    // points ends just before it.
    const std::string_view bad = "Bob\xff";
    EXPECT_EQ(strslice::head_graphemes(bad, 20), std::nullopt);
    EXPECT_EQ(strslice::count_code_points(bad), std::nullopt);
    EXPECT_EQ(strslice::valid_utf8_length(bad), 3U);
    expect_view(strslice::head_code_points(bad, 3), bad, "Bob", "stops before the bad byte");

    // One view has a null pointer, the other points 3 bytes into text. The answers must keep that
    // pointer, not merely be empty.
    for (const std::string_view empty : {std::string_view(), text.substr(3, 0)}) {
        const View head = strslice::head_graphemes(empty, 5);
        ASSERT_TRUE(head.has_value());
        EXPECT_TRUE(head->empty());
        EXPECT_EQ(head->data(), empty.data());
        const View tail = strslice::tail_code_points(empty, 5, 3);
        ASSERT_TRUE(tail.has_value());
        EXPECT_TRUE(tail->empty());
        EXPECT_EQ(tail->data(), empty.data() + empty.size());
        EXPECT_EQ(strslice::count_graphemes(empty), std::optional<size_t>(0));
        EXPECT_EQ(strslice::count_code_points(empty), std::optional<size_t>(0));
        EXPECT_EQ(strslice::valid_utf8_length(empty), 0U);
    }
}

// noexcept does not evaluate its operand, so these are checked at compile time and no slice is
// taken.
static_assert(noexcept(strslice::bytes(std::string_view(), 0, 0)));
static_assert(noexcept(strslice::code_points(std::string_view(), 0, 0)));
static_assert(noexcept(strslice::head_graphemes(std::string_view(), 0)));
static_assert(noexcept(strslice::count_graphemes(std::string_view())));

}  // namespace
