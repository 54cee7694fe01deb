/*
 * Checks the conversions between wall-clock time, zone-shifted timestamps and calendar dates.
 * Fixed clocks and fixed-offset zones make the main cases independent of the machine, while the
 * LocalZoneTest cases change TZ to exercise the process's own zone. Expected dates come from Make,
 * which computes their ticks separately from the code under test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "common/UtilsClass.h"

namespace {

using namespace std::chrono;
using Vesper::DateTime;
using Vesper::FixedOffsetTimeZone;
using Vesper::UtilsClass;

class FixedWallClock final : public Vesper::WallClock {
 public:
  explicit FixedWallClock(system_clock::time_point now) : now_(now) {}
  system_clock::time_point Now() const override { return now_; }

 private:
  system_clock::time_point now_;
};

// 2024-03-01 12:34:56 UTC.
constexpr std::int64_t kUnixTime = 1'709'296'496;

// The fraction is added forward in time, also before the epoch: At(-2, 400 ms) is -1.6 s.
system_clock::time_point At(std::int64_t seconds, milliseconds fraction = {}) {
  return system_clock::time_point(std::chrono::seconds(seconds)) + fraction;
}

const FixedOffsetTimeZone kUtc(hours(0));
const FixedOffsetTimeZone kUtcPlus8(hours(8));
const FixedOffsetTimeZone kUtcMinus5(hours(-5));

TEST(TimestampTest, NowIsUnixTimePlusTheZoneOffset) {
  const FixedWallClock clock(At(kUnixTime, milliseconds(250)));
  EXPECT_EQ(UtilsClass::GetNowTimeStamp(clock, kUtc), kUnixTime);
  // Eight hours are 28,800 s and five are 18,000 s; the 250 ms round away.
  EXPECT_EQ(UtilsClass::GetNowTimeStamp(clock, kUtcPlus8), kUnixTime + 28'800);
  EXPECT_EQ(UtilsClass::GetNowTimeStamp(clock, kUtcMinus5), kUnixTime - 18'000);
}

TEST(TimestampTest, NowRoundsToTheNearestSecondHalvesToEven) {
  struct Case {
    std::int64_t seconds;
    milliseconds fraction;
    std::int64_t expected;
  } cases[] = {
      {kUnixTime, milliseconds(499), kUnixTime},
      {kUnixTime, milliseconds(501), kUnixTime + 1},
      {kUnixTime, milliseconds(500), kUnixTime},          // even: stays
      {kUnixTime + 1, milliseconds(500), kUnixTime + 2},  // odd: goes up to even
      {-1, milliseconds(500), 0},                         // -0.5
      {-2, milliseconds(500), -2},                        // -1.5
      {-2, milliseconds(400), -2},                        // -1.6
  };
  for (const Case& c : cases)
    EXPECT_EQ(UtilsClass::GetNowTimeStamp(FixedWallClock(At(c.seconds, c.fraction)), kUtc), c.expected)
        << c.seconds << " s + " << c.fraction.count() << " ms";
}

// A tick is 100 ns, hence the factor of 10,000,000. 1970-01-01 08:00:00 is 28,800 s, or
// 288,000,000,000 ticks past the epoch. The fields are not checked, so pass a real date.
DateTime Make(int year, int month, int day, int hour, int minute, int second) {
  const auto days = sys_days(std::chrono::year{year} / month / day).time_since_epoch().count();
  const std::int64_t unixSeconds = days * 86'400 + hour * 3600 + minute * 60 + second;
  return {year, month, day, hour, minute, second, DateTime::kUnixEpochTicks + unixSeconds * 10'000'000};
}

// The result is the value minus the zone's offset plus eight hours. For 0 that gives 08:00 in UTC,
// 00:00 in UTC+8, where the two cancel out, and 13:00 in UTC-5. The last case subtracts 28,800 so
// that the shift lands exactly on the final second of year 9999.
TEST(TimestampTest, DateTimeShiftsByEightHoursAfterReadingTheEpochAsLocalTime) {
  struct Case {
    const char* zoneName;
    const Vesper::TimeZone& zone;
    std::int64_t value;
    DateTime expected;
  } cases[] = {
      {"UTC", kUtc, 0, Make(1970, 1, 1, 8, 0, 0)},
      {"UTC", kUtc, kUnixTime, Make(2024, 3, 1, 20, 34, 56)},
      {"UTC+8", kUtcPlus8, 0, Make(1970, 1, 1, 0, 0, 0)},
      {"UTC+8", kUtcPlus8, kUnixTime, Make(2024, 3, 1, 12, 34, 56)},
      {"UTC-5", kUtcMinus5, 0, Make(1970, 1, 1, 13, 0, 0)},
      {"UTC", kUtc, -86'400 * 365, Make(1969, 1, 1, 8, 0, 0)},
      {"UTC", kUtc, 253'402'300'799 - 28'800, Make(9999, 12, 31, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    const std::optional<DateTime> result = UtilsClass::TimestampToDateTime(c.value, c.zone);
    ASSERT_TRUE(result) << c.zoneName << " " << c.value;
    EXPECT_EQ(*result, c.expected) << c.zoneName << " " << c.value << ": " << result->year << "-" << result->month
                                   << "-" << result->day << " " << result->hour << ":" << result->minute << ":"
                                   << result->second;
  }
  // Ties Make to a fixed tick count, as an error shared by Make and the conversion would otherwise
  // go unnoticed.
  EXPECT_EQ(Make(2024, 3, 1, 20, 34, 56).ticks, 638'449'220'960'000'000);
}

TEST(TimestampTest, DateTimeOutsideTheCalendarIsEmpty) {
  // The first two values land one second after year 9999 and one second before year 1 once the
  // eight hours are added. The int64 limits would overflow when scaled to ticks, so they have to
  // be turned down before that.
  for (std::int64_t value : {253'402'300'800 - 28'800, -62'135'596'800 - 28'800 - 1,
                             std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
    EXPECT_FALSE(UtilsClass::TimestampToDateTime(value, kUtc)) << value;
}

// The default zone is the process's, taken from TZ.
class LocalZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied because later setenv calls may invalidate the pointer. An empty optional means TZ was
    // not set, which differs from set but empty.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library caches the zone, so it has to reread the restored TZ before other tests run.
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalZoneTest, DefaultZoneFollowsTz) {
  const FixedWallClock clock(At(kUnixTime));
  setenv("TZ", "CST-8", 1);  // POSIX notation for UTC+8
  EXPECT_EQ(Vesper::TimeZone::Local().UtcOffsetAt(sys_seconds(seconds(kUnixTime))), hours(8));
  EXPECT_EQ(UtilsClass::GetNowTimeStamp(clock), kUnixTime + 28'800);
  EXPECT_EQ(UtilsClass::TimestampToDateTime(kUnixTime), Make(2024, 3, 1, 12, 34, 56));

  // TZ changes within the test and the new zone is expected at once, so the default zone must not
  // be cached from the first use.
  setenv("TZ", "UTC0", 1);
  EXPECT_EQ(UtilsClass::GetNowTimeStamp(clock), kUnixTime);
  EXPECT_EQ(UtilsClass::TimestampToDateTime(kUnixTime), Make(2024, 3, 1, 20, 34, 56));
}

TEST_F(LocalZoneTest, LocalToUtcUsesTheOffsetValidAtThatLocalTime) {
  // US Eastern rules: UTC-5 in winter, UTC-4 from the second Sunday of March.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  const Vesper::TimeZone& zone = Vesper::TimeZone::Local();
  // 2024-01-15 12:00 local is 17:00 UTC; 2024-07-15 12:00 local is 16:00 UTC.
  const std::int64_t january = sys_days(2024y / 1 / 15).time_since_epoch().count() * 86'400 + 12 * 3600;
  // Local times are counted here as if they were UTC. The two dates need different offsets from
  // the same zone, which a single fixed offset could not satisfy.
  const std::int64_t july = sys_days(2024y / 7 / 15).time_since_epoch().count() * 86'400 + 12 * 3600;
  EXPECT_EQ(zone.LocalToUtc(seconds(january)).time_since_epoch().count(), january + 5 * 3600);
  EXPECT_EQ(zone.LocalToUtc(seconds(july)).time_since_epoch().count(), july + 4 * 3600);
}

}  // namespace
