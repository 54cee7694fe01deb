/*
 * Collects internal calls declared before the runtime is up and registers them once it runs; later
 * ones are registered at once. Both ways end in Declare, which picks the plain or the raw form by
 * the leaf flag.
 */
#include "dotnet/InternalCalls.h"

#include <mono/metadata/loader.h>

#include <deque>
#include <utility>

#include "dotnet/MonoRuntime.h"

namespace dotnet {
namespace {
struct Entry {
  std::string name;
  const void* function;
  bool leaf;
};
std::vector<Entry>& Pending() {
  static std::vector<Entry> pending;
  return pending;
}
// The runtime keeps the name pointers it is given: keep the texts for the life of the process.
std::deque<std::string>& Names() {
  // A deque leaves its elements in place as it grows; a vector would move short texts and break
  // the pointers given out.
  static std::deque<std::string> names;
  return names;
}

void Declare(std::string name, const void* function, bool leaf) {
  const char* kept = Names().emplace_back(std::move(name)).c_str();
  if (leaf)
    mono_dangerous_add_raw_internal_call(kept, function);
  else
    mono_add_internal_call(kept, function);
}
}  // namespace

void InternalCalls::Add(std::string name, const void* function, bool leaf) {
  if (MonoRuntime::IsRunning()) {
    Declare(std::move(name), function, leaf);
    return;
  }
  Pending().push_back({std::move(name), function, leaf});
}

void InternalCalls::RegisterPending() {
  for (auto& entry : Pending()) Declare(std::move(entry.name), entry.function, entry.leaf);
  Pending().clear();
}

}  // namespace dotnet
