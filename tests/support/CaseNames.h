// Names and prints table cases by their `name` member, so that parameterised
// tests read "Table/WhiteIsLight" in listings and failures.
//
//   namespace {
//   using testsupport::caseName;
//   using testsupport::PrintTo; // found through the cases' own namespace
//   ...
//   INSTANTIATE_TEST_SUITE_P(Table, LightTest, testing::ValuesIn(kCases), caseName<LightCase>);
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace testsupport {

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace testsupport
