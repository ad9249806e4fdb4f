// How the checks judge a character routine's answer. Each frees what it is given.
#ifndef UTF8_CHECKS_H
#define UTF8_CHECKS_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "utf8_model.h"

// Frees `got` after checking it holds exactly `want` then a NUL, and is well-formed.
inline void expect_slice(char *got, const std::string &want, const std::string &where) {
    if (got == nullptr) {
        ADD_FAILURE() << "no result for " << where;
        return;
    }
    EXPECT_EQ(std::string(got, want.size()), want) << where;
    EXPECT_EQ(got[want.size()], '\0') << where;
    EXPECT_TRUE(is_well_formed(std::string(got, want.size()))) << where;
    std::free(got);
}

inline void expect_null(char *got, const std::string &where) {
    EXPECT_EQ(got, nullptr) << where;
    std::free(got);
}

#endif
