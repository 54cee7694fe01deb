#pragma once
#include <cstdint>
#include <string>
#include <variant>

typedef struct _MonoObject MonoObject;

namespace dotnet {

// A managed object passed as an argument; only valid for the call it is passed to.
struct ManagedRef {
  MonoObject* object = nullptr;
  friend bool operator==(ManagedRef, ManagedRef) = default;
};

// A value passed to or returned from the script runtime: nothing, bool, int, long, float, double,
// string or a managed object.
using ScriptValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, ManagedRef>;

}  // namespace dotnet
