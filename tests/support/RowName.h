// The test name of a row of a parameterised test: the row's own `name`, so a failing row reads
// "Rows/ValidateDateTest.AcceptsOnlyRealDatesFrom1950/April31".
#pragma once
#include <gtest/gtest.h>

#include <string>

struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};
