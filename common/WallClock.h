#pragma once
#include <chrono>

namespace Vesper {

// Source of the current calendar time (UTC). Code outside the frame loop that needs the real date reads it
// through this interface so that tests can pin "now".
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;

  // The operating system's clock.
  static const WallClock& System();
};

}  // namespace Vesper
