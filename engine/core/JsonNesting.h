#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Whether no array or object in `doc` lies deeper than `limit` levels (a scalar is level 0, the
// members of a top-level object level 1). Walks without recursion, so it is safe on any document,
// and should be asked before anything that recurses over one (copying, printing, building).
bool JsonNestingWithin(const nlohmann::json& doc, std::size_t limit);

// The build settings' nesting limit for one kind of input, "nestingLimits": {"<kind>": N}; `fallback`
// when unset or not a positive whole number.
std::size_t NestingLimitSetting(const nlohmann::json& settings, const char* kind, std::size_t fallback);

}  // namespace engine
