#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/devserver/Fault.h"

namespace devserver {

// The faults set per path. Several faults for one path apply in the order they were added,
// each for its number of requests: a 503 for one request followed by nothing gives
// "503, then the normal answer". A path ending in '*' matches every path with that prefix.
class FaultInjector {
 public:
  void Add(std::string path, Fault fault);
  void Clear();

  // The fault for this request, counting one use of it.
  std::optional<Fault> Take(std::string_view path);

 private:
  struct Rule {
    std::string path;
    Fault fault;
    int used = 0;
  };

  static bool Matches(const std::string& pattern, std::string_view path);

  std::mutex mutex_;
  std::vector<Rule> rules_;
};

}  // namespace devserver
