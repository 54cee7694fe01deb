/*
 * Ends the process at a chosen named moment, read once from the environment on the first call.
 * SIGKILL cannot be caught, so no destructor or buffer flush runs.
 */
#include "versioning/download/KillPoint.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace versioning {

namespace {

struct KillTarget {
  std::string name;
  long pass = 1;
  std::atomic<long> seen{0};

  KillTarget() {
    const char* text = std::getenv("VESPER_KILL_AT");
    if (!text || !*text) return;
    name = text;
    if (const auto colon = name.rfind(':'); colon != std::string::npos) {
      // "move:3" gives the name "move" and pass 3; a count below 1 or without digits becomes 1.
      pass = std::max(1L, std::strtol(name.c_str() + colon + 1, nullptr, 10));
      name.resize(colon);
    }
  }
};

KillTarget& Target() {
  static KillTarget target;
  return target;
}

}  // namespace

void KillPoint(const char* name) {
  KillTarget& target = Target();
  if (target.name.empty() || target.name != name) return;
  // fetch_add gives each thread its own count, so exactly one call matches the pass.
  if (target.seen.fetch_add(1) + 1 == target.pass) ::kill(::getpid(), SIGKILL);
}

}  // namespace versioning
