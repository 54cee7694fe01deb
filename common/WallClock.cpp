/*
 * Supplies the operating system's time through one stateless clock object, shared by the whole
 * process.
 */
#include "common/WallClock.h"

namespace Vesper {
namespace {

class SystemWallClock final : public WallClock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace

const WallClock& WallClock::System() {
  // Built on the first call; the language makes that initialisation thread-safe.
  static const SystemWallClock clock;
  return clock;
}

}  // namespace Vesper
