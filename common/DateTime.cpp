/*
 * Turns a tick count into calendar fields: whole days go through the chrono calendar, the rest of
 * the day through plain division.
 */
#include "common/DateTime.h"

#include <chrono>

namespace Vesper {

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  using namespace std::chrono;
  constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  // 621'355'968'000'000'000 ticks give 719'162 days, which is 1970-01-01.
  const std::int64_t daysSinceYearOne = ticks / kTicksPerDay;
  const std::int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
  const sys_days yearOne = sys_days(std::chrono::year{1} / January / 1);
  const year_month_day date(yearOne + days(daysSinceYearOne));

  DateTime result;
  result.year = static_cast<int>(date.year());
  result.month = static_cast<int>(static_cast<unsigned>(date.month()));
  result.day = static_cast<int>(static_cast<unsigned>(date.day()));
  result.hour = static_cast<int>(secondOfDay / 3600);
  result.minute = static_cast<int>(secondOfDay / 60 % 60);
  result.second = static_cast<int>(secondOfDay % 60);
  // The fraction of a second survives only here, as the fields stop at whole seconds.
  result.ticks = ticks;
  return result;
}

}  // namespace Vesper
