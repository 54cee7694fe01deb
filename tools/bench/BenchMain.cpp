// vesper-bench [GROUP...]: runs the named benchmark groups, or all of them, and prints one line
// per figure ("NAME MEDIAN UNIT min MIN max MAX").
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/bench/BenchGroup.h"

namespace bench {

// Holds the statistics and output that the benchmark groups share, the table they register in, and
// the program that runs them. Registration objects fill the table during static initialisation,
// before main starts. main then sorts it, selects groups by argument and turns their results into
// the exit status: 0 for success, 1 when a group failed, 2 for an unknown name.
double Median(Rounds rounds) {
  if (rounds.empty()) return 0;
  std::sort(rounds.begin(), rounds.end());
  const std::size_t mid = rounds.size() / 2;
  // An even count averages the middle pair: for 1, 2, 4, 10 mid is 2, giving (2 + 4) / 2 = 3.
  return rounds.size() % 2 ? rounds[mid] : (rounds[mid - 1] + rounds[mid]) / 2;
}

void Print(const std::string& name, const Rounds& rounds, const std::string& unit) {
  if (rounds.empty()) return;
  const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
  std::printf("%s %.6g %s min %.6g max %.6g\n", name.c_str(), Median(rounds), unit.c_str(), *low, *high);
  // Pushes each figure out at once, so it is not held in the buffer while later groups run, even
  // when stdout is a pipe.
  std::fflush(stdout);
}

void Print(const std::string& name, double value, const std::string& unit) { Print(name, Rounds{value}, unit); }

Rounds Ratio(const Rounds& a, const Rounds& b) {
  Rounds ratio;
  // Stops at the shorter list, so rounds without a partner are dropped.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratio.push_back(a[i] / b[i]);
  return ratio;
}

Rounds Scaled(const Rounds& rounds, double factor) {
  Rounds scaled;
  for (double value : rounds) scaled.push_back(value * factor);
  return scaled;
}

std::vector<Group>& Groups() {
  // A function-local static is built on the first call, so registrations in other source files can
  // use it whatever order their static objects are initialised in.
  static std::vector<Group> groups;
  return groups;
}

GroupRegistration::GroupRegistration(std::string name, std::string description, GroupRun run, bool runWithAll) {
  Groups().push_back({std::move(name), std::move(description), std::move(run), runWithAll});
}

}  // namespace bench

namespace {

void PrintUsage() {
  std::printf("usage: vesper-bench [GROUP...]\n  no GROUP runs every group\ngroups:\n");
  std::string last;
  for (const auto& group : bench::Groups()) {
    if (group.name == last) continue;  // a group may be registered from several files
    last = group.name;
    std::printf("  %-12s %s\n", group.name.c_str(), group.description.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto& groups = bench::Groups();
  // Puts groups of the same name side by side, which PrintUsage needs to skip repeats, and keeps
  // their registration order. It must come before the selection, which stores pointers into this
  // vector.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<const bench::Group*> selected;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      PrintUsage();
      return 0;
    }
    // Every file that registers under the name contributes its figures.
    bool found = false;
    for (const auto& group : groups)
      if (group.name == argv[i]) {
        selected.push_back(&group);
        found = true;
      }
    if (!found) {
      std::fprintf(stderr, "vesper-bench: unknown group '%s'\n", argv[i]);
      PrintUsage();
      return 2;
    }
  }
  if (selected.empty())
    for (const auto& group : groups)
      if (group.runWithAll) selected.push_back(&group);
  int status = 0;
  for (const auto* group : selected) {
    // A failing group only marks the status; the remaining groups still run.
    if (group->run() != 0) {
      std::fprintf(stderr, "vesper-bench: group '%s' failed\n", group->name.c_str());
      status = 1;
    }
  }
  return status;
}
