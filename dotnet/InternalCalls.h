#pragma once
#include <string>
#include <vector>

namespace dotnet {

// The process-wide table of internal calls (managed `extern` methods implemented in C++). Mono only
// accepts them once it runs, while the code that declares them (generated glue, host services) wants
// to declare them early; so declarations wait here until the runtime starts.
class InternalCalls {
 public:
  // `name` is "Namespace.Class::Method"; `function` the C++ entry with the matching signature. A
  // `leaf` call is short and never blocks nor waits on a lock another thread may hold while the
  // collector stops the world: the runtime enters it without the GC-safe transition of foreign calls.
  static void Add(std::string name, const void* function, bool leaf = false);
  // Registers every pending call with the runtime (called once the runtime is up).
  static void RegisterPending();
};

}  // namespace dotnet
