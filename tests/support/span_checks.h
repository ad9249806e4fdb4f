// How the checks hold a span routine to the answer its allocating twin must give.
#ifndef SPAN_CHECKS_H
#define SPAN_CHECKS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Where the out-parameters start, so that a write on failure shows.
constexpr size_t kUntouched = SIZE_MAX - 7;

// Calls span(&from, &to): with `found`, it must return 1 with exactly
// [want_from, want_to); without, 0 with both out-parameters untouched.
template <class Span>
void expect_span(Span span, bool found, size_t want_from, size_t want_to,
                 const std::string &where) {
    size_t from = kUntouched;
    size_t to = kUntouched;
    const int got = span(&from, &to);
    if (found) {
        EXPECT_EQ(got, 1) << "span " << where;
        EXPECT_EQ(from, want_from) << "span " << where;
        EXPECT_EQ(to, want_to) << "span " << where;
    } else {
        EXPECT_EQ(got, 0) << "span " << where;
        EXPECT_EQ(from, kUntouched) << "span " << where;
        EXPECT_EQ(to, kUntouched) << "span " << where;
    }
}

#endif
