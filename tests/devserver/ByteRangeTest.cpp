/*
 * Runs a table of Range headers and content sizes through ByteRange::Parse and checks the kind of
 * answer and, for partial ones, the offsets.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "support/PrintedName.h"
#include "tools/devserver/ByteRange.h"

namespace devserver {
namespace {

using Kind = ByteRange::Kind;

// Both offsets are inclusive and count only for Partial; other rows fill them with zeros.
struct RangeCase {
  const char* header;
  std::uint64_t size;
  Kind kind;
  std::uint64_t first;
  std::uint64_t last;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << '"' << c.header << "\" of " << c.size; }

class ByteRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(ByteRangeTest, AnswersRangeForSize) {
  const RangeCase& c = GetParam();
  const ByteRange range = ByteRange::Parse(c.header, c.size);
  EXPECT_EQ(range.kind, c.kind);
  if (c.kind == Kind::Partial) {
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

// Ends past the content are cut to size - 1, and "-10" of 100 means 90 to 99. Malformed or
// multiple ranges fall back to Whole, as does 2^64, one more than 64 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Headers, ByteRangeTest,
    testing::Values(
        RangeCase{"", 100, Kind::Whole, 0, 0}, RangeCase{"bytes=0-9", 100, Kind::Partial, 0, 9},
        RangeCase{"BYTES=10-", 100, Kind::Partial, 10, 99}, RangeCase{"bytes=-10", 100, Kind::Partial, 90, 99},
        RangeCase{"bytes=-500", 100, Kind::Partial, 0, 99}, RangeCase{"bytes=95-500", 100, Kind::Partial, 95, 99},
        RangeCase{"bytes=99-99", 100, Kind::Partial, 99, 99}, RangeCase{"bytes=100-", 100, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=-0", 100, Kind::Unsatisfiable, 0, 0}, RangeCase{"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        RangeCase{"bytes=9-3", 100, Kind::Whole, 0, 0}, RangeCase{"bytes=0-1,5-6", 100, Kind::Whole, 0, 0},
        RangeCase{"items=0-9", 100, Kind::Whole, 0, 0}, RangeCase{"bytes=x-9", 100, Kind::Whole, 0, 0},
        RangeCase{"bytes=18446744073709551616-", 100, Kind::Whole, 0, 0}),
    testing_support::PrintedName());

}  // namespace
}  // namespace devserver
