#pragma once
#include <span>
#include <string>
#include <string_view>

#include "dotnet/ScriptValue.h"

namespace dotnet {

// The script runtime's domain: holds the loaded module and every registration made for it, and calls
// into it by name.
class ScriptDomain {
 public:
  virtual ~ScriptDomain() = default;
  // Calls the static method `method` of the type with the full name `typeName`; false (with the reason
  // in `error`) when the type or method is missing or the call threw.
  virtual bool Invoke(std::string_view typeName, std::string_view method, std::span<const ScriptValue> args,
                      std::string* error = nullptr) = 0;
};

}  // namespace dotnet
