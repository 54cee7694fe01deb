/*
 * Turns a time point into local date and time text in one of three fixed patterns, and maps
 * setting names and locale names to those patterns. The patterns are written out here, so the
 * result depends on the time, zone_ and culture_ and not on the C library's locale.
 */
#include "launch/LogClock.h"

#include <cstdio>
#include <cstdlib>

namespace Vesper {

std::string LogClock::Format(std::chrono::system_clock::time_point t) const {
  using namespace std::chrono;
  auto utc = floor<seconds>(t);
  // The offset is added before the day is split off, so the date is local too: 23:30 UTC at +8
  // hours becomes 07:30 on the next day.
  auto local = utc + zone_->UtcOffsetAt(utc);
  auto day = floor<days>(local);
  year_month_day date{day};
  hh_mm_ss<seconds> time{local - day};
  int y = static_cast<int>(date.year());
  unsigned mo = static_cast<unsigned>(date.month()), d = static_cast<unsigned>(date.day());
  int h = static_cast<int>(time.hours().count()), mi = static_cast<int>(time.minutes().count()),
      s = static_cast<int>(time.seconds().count());
  char buffer[64];
  switch (culture_) {
    case LogCulture::Invariant:  // MM/dd/yyyy HH:mm:ss
      std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d", mo, d, y, h, mi, s);
      break;
    case LogCulture::EnUS: {  // M/d/yyyy h:mm:ss tt
      // Hours 0 and 12 both show as 12, and 13 shows as 1; AM or PM comes from the 24-hour value.
      int h12 = h % 12 == 0 ? 12 : h % 12;
      std::snprintf(buffer, sizeof buffer, "%u/%u/%04d %d:%02d:%02d %s", mo, d, y, h12, mi, s, h < 12 ? "AM" : "PM");
      break;
    }
    case LogCulture::ZhCN:  // yyyy/M/d H:mm:ss
      std::snprintf(buffer, sizeof buffer, "%04d/%u/%u %d:%02d:%02d", y, mo, d, h, mi, s);
      break;
  }
  return buffer;
}

bool LogClock::SetCultureName(const std::string& name) {
  if (name == "invariant" || name.empty())
    culture_ = LogCulture::Invariant;
  else if (name == "en-US")
    culture_ = LogCulture::EnUS;
  else if (name == "zh-CN")
    culture_ = LogCulture::ZhCN;
  else
    return false;
  return true;
}

LogCulture LogClock::CultureOfLocale(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
  if (language == "zh_CN" || language == "zh-CN") return LogCulture::ZhCN;
  if (language == "en_US" || language == "en-US") return LogCulture::EnUS;
  return LogCulture::Invariant;
}

std::string LogClock::SystemLocale() {
  // A variable that is set but empty counts as unset, and the search goes on to the next name.
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return {};
}

}  // namespace Vesper
