#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "common/TimeZone.h"
#include "common/WallClock.h"

namespace Vesper {

// The culture's general date-and-time pattern.
enum class LogCulture { Invariant, EnUS, ZhCN };

// Local date and time as the log file shows them: the culture's general format of the wall clock's
// reading in the device's zone. Clock, zone and culture can be replaced (tests, settings).
class LogClock {
 public:
  std::string Now() const { return Format(clock_->Now()); }
  std::string Format(std::chrono::system_clock::time_point t) const;

  void set_clock(const WallClock& clock) { clock_ = &clock; }
  void set_zone(const TimeZone& zone) { zone_ = &zone; }
  void set_culture(LogCulture culture) { culture_ = culture; }
  LogCulture culture() const { return culture_; }
  // "invariant", "en-US" or "zh-CN"; false (and no change) for anything else.
  bool SetCultureName(const std::string& name);

  // The culture of a POSIX locale name: zh_CN and en_US (with any encoding or modifier, as in
  // "zh_CN.UTF-8") give zh-CN and en-US, everything else the invariant culture.
  static LogCulture CultureOfLocale(std::string_view locale);
  // The system's locale for dates: the first set of LC_ALL, LC_TIME and LANG; empty when none is.
  static std::string SystemLocale();

 private:
  const WallClock* clock_ = &WallClock::System();
  const TimeZone* zone_ = &TimeZone::Local();
  LogCulture culture_ = LogCulture::Invariant;
};

}  // namespace Vesper
