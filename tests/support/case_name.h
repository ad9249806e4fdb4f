// Names each case of a parameterised test after the `name` field of its row.
#ifndef CASE_NAME_H
#define CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

template <class Case>
std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

#endif
