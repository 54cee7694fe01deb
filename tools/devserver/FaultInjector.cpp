#include "tools/devserver/FaultInjector.h"

namespace devserver {

void FaultInjector::Add(std::string path, Fault fault) {
  std::lock_guard lock(mutex_);
  rules_.push_back({std::move(path), std::move(fault)});
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::optional<Fault> FaultInjector::Take(std::string_view path) {
  std::lock_guard lock(mutex_);
  for (auto& rule : rules_) {
    if (!Matches(rule.path, path)) continue;
    if (rule.fault.times > 0 && rule.used >= rule.fault.times) continue;
    ++rule.used;
    return rule.fault;
  }
  return std::nullopt;
}

bool FaultInjector::Matches(const std::string& pattern, std::string_view path) {
  if (!pattern.empty() && pattern.back() == '*') {
    return path.substr(0, pattern.size() - 1) == std::string_view(pattern).substr(0, pattern.size() - 1);
  }
  return path == pattern;
}

}  // namespace devserver
