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
// "503, then the normal answer". Paths are globs: '*' matches any run of characters within one
// path segment (never a '/'), '**' any run across segments, '?' one character but '/',
// '[abc]', '[a-z]' and '[!a-z]' one character of (or not of) a class, '\\' takes the next
// character literally; anything else matches itself.
class FaultInjector {
 public:
  void Add(std::string path, Fault fault);
  void Clear();

  // The fault for this request, counting one use of it; `rulePath`, when given, receives the
  // path (glob) of the rule that applied.
  std::optional<Fault> Take(std::string_view path, std::string* rulePath = nullptr);

  // Whether `path` matches the glob `pattern`.
  static bool Matches(std::string_view pattern, std::string_view path);

 private:
  struct Rule {
    std::string path;
    Fault fault;
    int used = 0;
  };

  std::mutex mutex_;
  std::vector<Rule> rules_;
};

}  // namespace devserver
