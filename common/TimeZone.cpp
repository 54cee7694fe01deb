#include "common/TimeZone.h"

#include <ctime>

namespace Vesper {
namespace {

class SystemTimeZone final : public TimeZone {
 public:
  std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds instant) const override {
    // Re-read TZ every time: glibc's localtime_r only reads it once per process otherwise.
    tzset();
    const std::time_t t = static_cast<std::time_t>(instant.time_since_epoch().count());
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
  }
};

}  // namespace

std::chrono::sys_seconds TimeZone::LocalToUtc(std::chrono::seconds local) const {
  // First guess with the offset at the instant whose UTC reading equals the local reading, then correct
  // with the offset valid at that guess; this settles on the right side of a transition.
  const std::chrono::sys_seconds asIfUtc(local);
  const std::chrono::sys_seconds guess = asIfUtc - UtcOffsetAt(asIfUtc);
  return asIfUtc - UtcOffsetAt(guess);
}

const TimeZone& TimeZone::Local() {
  static const SystemTimeZone zone;
  return zone;
}

}  // namespace Vesper
