#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// Prints one figure as a line "NAME VALUE UNIT"; ratios use the unit "x".
void Print(const std::string& name, double value, const std::string& unit);

// A group of figures run by `vesper-bench GROUP`. Returns 0 when every figure could be measured.
using GroupRun = std::function<int()>;

struct Group {
  std::string name;
  std::string description;
  GroupRun run;
  bool runWithAll = true;  // false: runs only when named (a helper group another group starts in a child)
};

// The table of groups. Each group registers itself from its own source file:
//   static bench::GroupRegistration registration{"download", "…", &RunDownloadGroup};
std::vector<Group>& Groups();

struct GroupRegistration {
  GroupRegistration(std::string name, std::string description, GroupRun run, bool runWithAll = true);
};

}  // namespace bench
