#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Whether no array or object in `doc` lies deeper than `limit` levels (a scalar is level 0, the
// members of a top-level object level 1). Walks without recursion, so it is safe on any document,
// and should be asked before anything that recurses over one (copying, printing, building).
bool JsonNestingWithin(const nlohmann::json& doc, std::size_t limit);

}  // namespace engine
