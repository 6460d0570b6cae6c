// Names each case of a parameterised test by its parameter's `name`, so
// that listings and failures read "Suite/Test/CaseName".

#ifndef LISTCHECK_TESTS_CASE_NAME_H_
#define LISTCHECK_TESTS_CASE_NAME_H_

#include <gtest/gtest.h>

#include <string>

namespace tests {

struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace tests

#endif  // LISTCHECK_TESTS_CASE_NAME_H_
