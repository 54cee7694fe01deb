#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace dotnet {

// A value passed to or returned from the script runtime: nothing, bool, int, long, float, double or string.
using ScriptValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

}  // namespace dotnet
