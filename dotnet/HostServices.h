#pragma once
#include <string>

typedef struct _MonoObject MonoObject;
typedef struct _MonoArray MonoArray;

namespace dotnet {

// The internal calls every domain has, whatever host members a build exposes: the pending host error,
// object liveness and names, and the general by-name call path that host members take when the
// generated fast bindings were not initialised.
class HostServices {
 public:
  // Declares the internal calls (once per process).
  static void Register();

  // A host member reachable by name on the general path: receives the receiver (or null) and the
  // boxed arguments, returns the boxed result (or null).
  using ReflectiveCall = MonoObject* (*)(MonoObject* receiver, MonoArray* args);
  static void AddReflective(std::string member, ReflectiveCall call);
};

}  // namespace dotnet
