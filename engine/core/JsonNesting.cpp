/*
 * Checks how deeply a JSON document nests, using a stack of its own instead of recursion so that
 * depth cannot exhaust the call stack, and reads the limit from settings.
 */
#include "engine/core/JsonNesting.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace engine {

bool JsonNestingWithin(const nlohmann::json& doc, std::size_t limit) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> open;  // container and its level
  if (doc.is_structured()) open.emplace_back(&doc, 1);
  while (!open.empty()) {
    auto [node, level] = open.back();
    open.pop_back();
    // The outermost container is level 1, so [[1]] passes a limit of 2 but not 1.
    if (level > limit) return false;
    for (const auto& child : *node)
      if (child.is_structured()) open.emplace_back(&child, level + 1);
  }
  return true;
}

std::size_t NestingLimitSetting(const nlohmann::json& settings, const char* kind, std::size_t fallback) {
  if (!settings.is_object()) return fallback;
  auto limits = settings.find("nestingLimits");
  if (limits == settings.end() || !limits->is_object()) return fallback;
  auto limit = limits->find(kind);
  // The sign is tested before the conversion, as a negative would wrap to a huge size_t.
  if (limit == limits->end() || !limit->is_number_integer() || *limit <= 0) return fallback;
  return limit->get<std::size_t>();
}

}  // namespace engine
