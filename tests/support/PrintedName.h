#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

// A parameterised case's name made from how its value prints: each run of characters a test name
// cannot hold (spaces, quotes, separators, non-ASCII text) becomes one '_', a minus sign the word
// "minus", and the case's index follows, so that values printing alike stay apart. Keeps test names
// plain words for ctest (its timing record and -R filters take a name up to its first space).
struct PrintedName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    const std::string printed = ::testing::PrintToString(info.param);
    std::string name;
    for (std::size_t i = 0; i < printed.size(); ++i) {
      if (Plain(printed[i])) {
        name += printed[i];
      } else if (printed[i] == '-' && i + 1 < printed.size() && Digit(printed[i + 1]) &&
                 (i == 0 || !Plain(printed[i - 1]))) {
        name += "minus";  // a sign, not a separator: "-5" and "5" stay apart
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    if (!name.empty() && name.back() != '_') name += '_';
    return name + std::to_string(info.index);
  }

 private:
  static bool Plain(char c) {
    return static_cast<unsigned char>(c) < 0x80 && std::isalnum(static_cast<unsigned char>(c)) != 0;
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
};

}  // namespace testing_support
