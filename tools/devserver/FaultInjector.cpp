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

std::optional<Fault> FaultInjector::Take(std::string_view path, std::string* rulePath) {
  std::lock_guard lock(mutex_);
  for (auto& rule : rules_) {
    if (!Matches(rule.path, path)) continue;
    if (rule.fault.times > 0 && rule.used >= rule.fault.times) continue;
    ++rule.used;
    if (rulePath) *rulePath = rule.path;
    return rule.fault;
  }
  return std::nullopt;
}

namespace {

// A bracket class at pattern[at] ('[' already seen at at - 1); sets `end` past its ']' and tells
// whether `c` is in it. A '[' without its ']' is no class (false, `end` untouched).
bool InClass(std::string_view pattern, std::size_t at, char c, std::size_t& end) {
  bool negated = false;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
    negated = true;
    ++at;
  }
  bool found = false;
  for (std::size_t i = at; i < pattern.size(); ++i) {
    if (pattern[i] == ']' && i > at) {
      end = i + 1;
      return found != negated && c != '/';
    }
    char low = pattern[i];
    if (low == '\\' && i + 1 < pattern.size()) low = pattern[++i];
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      if (high == '\\' && i + 3 < pattern.size()) high = pattern[i + 3], ++i;
      i += 2;
    }
    if (low <= c && c <= high) found = true;
  }
  return false;
}

bool IsClass(std::string_view pattern, std::size_t at) {
  std::size_t end = 0;
  InClass(pattern, at, 'a', end);
  return end != 0;
}

}  // namespace

bool FaultInjector::Matches(std::string_view pattern, std::string_view path) {
  // Iterative matching with one backtracking point per star kind: the last '*' (which may not
  // cross '/') and the last '**' (which may). Linear enough for request paths.
  std::size_t p = 0, s = 0;
  std::size_t starP = std::string_view::npos, starS = 0;    // last '*'
  std::size_t globP = std::string_view::npos, globS = 0;    // last '**'
  while (s < path.size()) {
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        const bool across = p + 1 < pattern.size() && pattern[p + 1] == '*';
        std::size_t next = p + (across ? 2 : 1);
        while (next < pattern.size() && pattern[next] == '*') ++next;
        if (across) {
          globP = next;
          globS = s;
          starP = std::string_view::npos;
        } else {
          starP = next;
          starS = s;
        }
        p = next;
        continue;
      }
      if (c == '?' && path[s] != '/') {
        ++p, ++s;
        continue;
      }
      if (c == '[' && IsClass(pattern, p + 1)) {
        std::size_t end = 0;
        if (InClass(pattern, p + 1, path[s], end)) {
          p = end, ++s;
          continue;
        }
      } else if (c == '\\' && p + 1 < pattern.size()) {
        if (pattern[p + 1] == path[s]) {
          p += 2, ++s;
          continue;
        }
      } else if (c != '?' && c == path[s]) {
        ++p, ++s;
        continue;
      }
    }
    // Mismatch: let the last '*' take one more character (never a '/'), else the last '**'.
    if (starP != std::string_view::npos && path[starS] != '/') {
      p = starP;
      s = ++starS;
      continue;
    }
    if (globP != std::string_view::npos) {
      starP = std::string_view::npos;
      p = globP;
      s = ++globS;
      continue;
    }
    return false;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace devserver
