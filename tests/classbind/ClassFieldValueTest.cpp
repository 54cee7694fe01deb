/*
 * Checks how the text of a binder field becomes a typed value: numbers by the declared kind of
 * their member, with an empty result for text that does not fit, and booleans by a comparison that
 * ignores case.
 */
#include <gtest/gtest.h>

#include "scripthost/classbind/ClassFieldValue.h"

namespace {

using namespace scripthost;
using Kind = MemberType::Kind;

TEST(ClassFieldValue, NumbersParseAsTheirDeclaredType) {
  struct Case {
    const char* text;
    Kind kind;
    std::optional<BoundValue> expected;
  };
  // Signed kinds yield int64 and unsigned ones uint64, so the comparison covers the stored type
  // too. 2147483648 is one above Int's range, -129 one below SByte's, and 1e39 exceeds Float's.
  // Decimal stays text, which keeps the final zero of "-12.50".
  const Case cases[] = {
      {"42", Kind::Int, BoundValue(std::int64_t{42})},
      {" -7\t", Kind::Int, BoundValue(std::int64_t{-7})},
      {"+5", Kind::Short, BoundValue(std::int64_t{5})},
      {"2147483648", Kind::Int, std::nullopt},
      {"-129", Kind::SByte, std::nullopt},
      {"255", Kind::Byte, BoundValue(std::uint64_t{255})},
      {"-1", Kind::UInt, std::nullopt},
      {"18446744073709551615", Kind::ULong, BoundValue(std::uint64_t{18446744073709551615ull})},
      {"1.5", Kind::Int, std::nullopt},
      {"", Kind::Int, std::nullopt},
      {"12abc", Kind::Long, std::nullopt},
      {"2.5", Kind::Float, BoundValue(2.5)},
      {"1e3", Kind::Double, BoundValue(1000.0)},
      {"1e39", Kind::Float, std::nullopt},
      {"inf", Kind::Double, std::nullopt},
      {"-12.50", Kind::Decimal, BoundValue(std::string("-12.50"))},
      {"1e3", Kind::Decimal, std::nullopt},
      {"5", Kind::String, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumberField(c.text, c.kind), c.expected) << '"' << c.text << '"';
}

TEST(ClassFieldValue, OnlyTrueInAnyCaseIsTrue) {
  for (const char* text : {"true", "True", "TRUE", "tRuE"}) EXPECT_TRUE(ParseBoolField(text)) << text;
  // Blanks are not trimmed here, unlike for numbers, so " true" is false.
  for (const char* text : {"false", "1", "yes", "", " true", "truth"}) EXPECT_FALSE(ParseBoolField(text)) << text;
}

}  // namespace
