#pragma once
#include <string>

#include "engine/core/Expected.h"

typedef struct _MonoDomain MonoDomain;

namespace dotnet {

// The process's embedded .NET runtime (Mono). It starts once and lives until the process ends (Mono
// cannot be started again after a shutdown). It must come up before the JVM: both catch null
// dereferences through fault signals, and only the order runtime-then-JVM lets both work.
//
// Start-up runs the JIT (the embedding API's interpreter-only mode needs full-AOT images), sets the
// runtime's folders from the install, and asks for preemptive thread suspension (the hybrid mode can
// hang with native threads that never enter managed code).
class MonoRuntime {
 public:
  // Starts the runtime if it is not running; returns its root domain, or a failure with the reason.
  static engine::Expected<MonoDomain*> EnsureStarted();
  static bool IsRunning();
  static MonoDomain* RootDomain();

  // A native thread must be attached before it touches managed objects; harmless when already attached.
  static void AttachCurrentThread();
};

}  // namespace dotnet
