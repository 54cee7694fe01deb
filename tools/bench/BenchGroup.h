#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One value per round of a figure.
using Rounds = std::vector<double>;

// Prints one figure as a line "NAME MEDIAN UNIT min MIN max MAX" over its rounds; ratios use the unit "x".
void Print(const std::string& name, const Rounds& rounds, const std::string& unit);
// A figure measured once: its value is median, min and max.
void Print(const std::string& name, double value, const std::string& unit);

// Round by round a[i] / b[i]: a figure measured side by side with its floor in the same rounds.
Rounds Ratio(const Rounds& a, const Rounds& b);
// Each round's value times `factor` (unit changes).
Rounds Scaled(const Rounds& rounds, double factor);
double Median(Rounds rounds);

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
