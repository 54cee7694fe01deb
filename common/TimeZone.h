#pragma once
#include <chrono>

namespace Vesper {

// The device's time zone, as the offset of local wall-clock time from UTC at a given instant.
class TimeZone {
 public:
  virtual ~TimeZone() = default;
  virtual std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds instant) const = 0;

  // The UTC instant at which local wall-clock time reads `local` (seconds since 1970-01-01 00:00 local).
  // Inside a daylight-saving jump the offset valid just after the jump is used.
  std::chrono::sys_seconds LocalToUtc(std::chrono::seconds local) const;

  // The zone the C library reports for this process (honours TZ).
  static const TimeZone& Local();
};

// A zone with a constant offset and no daylight saving.
class FixedOffsetTimeZone final : public TimeZone {
 public:
  explicit FixedOffsetTimeZone(std::chrono::seconds offset) : offset_(offset) {}
  std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds) const override { return offset_; }

 private:
  std::chrono::seconds offset_;
};

}  // namespace Vesper
