// A C++ program that takes str_slice.hpp from outside, built as strictly as a
// C++ caller may: C++17, every warning an error, no exceptions, no RTTI.
#include <cstdio>
#include <optional>
#include <string_view>

#include <str_slice.hpp>

int main() {
    const std::string_view text = "h\xc3\xa9llo w\xc3\xb6rld";
    const std::optional<std::string_view> chars = strslice::code_points(text, -5, -1);
    const std::optional<std::string_view> bytes = strslice::bytes(text, 0, 3);
    const std::string_view flags = "\xf0\x9f\x87\xba\xf0\x9f\x87\xb8!";
    const std::optional<std::string_view> flag = strslice::graphemes(flags, 0, 1);
    if (!chars || !bytes || !flag || strslice::code_points(text, 0, 12)) {
        return 1;
    }
    std::printf("%.*s\n%.*s\n%zu\n", static_cast<int>(chars->size()), chars->data(),
                static_cast<int>(bytes->size()), bytes->data(), flag->size());
    return 0;
}
