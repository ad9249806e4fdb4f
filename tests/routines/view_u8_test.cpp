// str_slice.hpp from C++20: u8"..." literals and std::u8string_view go in,
// and the views that come back are std::u8string_view into the same text.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "str_slice.hpp"

namespace {

TEST(ViewU8, SlicesPointIntoTheText) {
    const std::u8string_view text = u8"h\u00e9llo \U0001F1FA\U0001F1F8!";
    const std::optional<std::u8string_view> flag = strslice::graphemes(text, -2, -1);
    ASSERT_TRUE(flag.has_value());
    EXPECT_TRUE(*flag == u8"\U0001F1FA\U0001F1F8");
    EXPECT_EQ(flag->data(), text.data() + 7);
    const std::optional<std::u8string_view> accent = strslice::code_points(text, 1, 2);
    ASSERT_TRUE(accent.has_value());
    EXPECT_TRUE(*accent == u8"\u00e9");
    EXPECT_EQ(accent->data(), text.data() + 1);
    const std::optional<std::u8string_view> first = strslice::bytes(u8"abc", 0, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(*first == u8"a");
}

TEST(ViewU8, NulloptWhereTheRoutineGivesNull) {
    EXPECT_FALSE(strslice::code_points(u8"h\u00e9llo", 0, 6).has_value());
    EXPECT_FALSE(strslice::graphemes(u8"e\u0301", 0, 2).has_value());
    EXPECT_FALSE(strslice::bytes(std::u8string_view(), 0, 1).has_value());
}

}  // namespace
