#include <gtest/gtest.h>

#include "versioning/format/SafeName.h"

using namespace versioning;

TEST(SafeName, AcceptsRelativeNamesInsideTheFolder) {
  for (const char* name : {"versions.json", "base_0a1b.json", "ui/common_ff.bundle", "a..b", "..a", "a.", "C:x"})
    EXPECT_TRUE(IsSafeName(name)) << name;
}

TEST(SafeName, RejectsNamesThatCouldLeaveTheFolder) {
  const std::string withNul("a\0b", 3);
  for (std::string name : {std::string(""), std::string(".."), std::string("../x"), std::string("a/../../x"),
                           std::string("a/.."), std::string("/etc/passwd"), std::string("a\\b"), std::string("..\\x"),
                           std::string("a//b"), std::string("a/"), std::string("./a"), std::string("."), withNul}) {
    EXPECT_FALSE(IsSafeName(name)) << name;
    EXPECT_FALSE(UnsafeNameReason(name).empty()) << name;
  }
}
