#pragma once
#include <cstdint>
#include <optional>

namespace Vesper {

// A calendar date-time without a zone, to 100 ns resolution, in the range 0001-01-01 .. 9999-12-31.
struct DateTime {
  int year = 1;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  // 100 ns units since 0001-01-01 00:00:00; the whole value, fields above included.
  std::int64_t ticks = 0;

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

  // Empty when `ticks` lies outside the representable range.
  static std::optional<DateTime> FromTicks(std::int64_t ticks);

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace Vesper
