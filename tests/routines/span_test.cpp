// What the span routines add to their allocating twins' rules (which the model
// checks hold them to): a missing out-parameter is refused, and the offsets
// cut a text in place where the twin would have copied.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "span_checks.h"
#include "str_slice.h"

namespace {

using SpanCall = std::function<int(size_t *, size_t *)>;

struct Routine {
    const char *name;
    SpanCall span;  // a request every routine meets: the characters "é" and "l"
};

const char kText[] = "h\xc3\xa9llo";

const Routine kRoutines[] = {
    {"str_span", [](size_t *f, size_t *t) { return str_span(kText, 1, 4, f, t); }},
    {"str_span_n", [](size_t *f, size_t *t) { return str_span_n(kText, 6, -5, -2, f, t); }},
    {"str_span_utf8", [](size_t *f, size_t *t) { return str_span_utf8(kText, 1, 3, f, t); }},
    {"str_span_utf8_n",
     [](size_t *f, size_t *t) { return str_span_utf8_n(kText, 6, -4, 3, f, t); }},
    {"str_span_graphemes",
     [](size_t *f, size_t *t) { return str_span_graphemes(kText, -4, -2, f, t); }},
    {"str_span_graphemes_n",
     [](size_t *f, size_t *t) { return str_span_graphemes_n(kText, 6, 1, 3, f, t); }},
};

TEST(Span, MissingOutParameterGivesZeroAndWritesNothing) {
    for (const Routine &r : kRoutines) {
        expect_span(r.span, true, 1, 4, r.name);
        size_t untouched = kUntouched;
        EXPECT_EQ(r.span(nullptr, &untouched), 0) << r.name;
        EXPECT_EQ(untouched, kUntouched) << r.name;
        EXPECT_EQ(r.span(&untouched, nullptr), 0) << r.name;
        EXPECT_EQ(untouched, kUntouched) << r.name;
        EXPECT_EQ(r.span(nullptr, nullptr), 0) << r.name;
    }
}

// A display name cut to its first 8 characters where it lies: no copy, and no
// character split, where a cut at byte 8 would split "ö".
TEST(Span, CutsATextInPlace) {
    char name[] =
        "J\xc3\xb6rg M\xc3\xbcller-L\xc3\xbc"
        "denscheid";
    size_t from = 0;
    size_t to = 0;
    ASSERT_EQ(str_span_utf8(name, 0, 8, &from, &to), 1);
    name[to] = '\0';
    EXPECT_STREQ(name, "J\xc3\xb6rg M\xc3\xbcl");
    char bytes[] = "J\xc3\xb6rg M\xc3\xbcller";
    ASSERT_EQ(str_span(bytes, 0, 8, &from, &to), 1);
    EXPECT_EQ(to, 8U);  // bytes count bytes: the cut falls inside "ü"
}

}  // namespace
