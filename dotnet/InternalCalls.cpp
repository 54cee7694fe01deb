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
};
std::vector<Entry>& Pending() {
  static std::vector<Entry> pending;
  return pending;
}
// The runtime keeps the name pointers it is given: keep the texts for the life of the process.
std::deque<std::string>& Names() {
  static std::deque<std::string> names;
  return names;
}
}  // namespace

void InternalCalls::Add(std::string name, const void* function) {
  if (MonoRuntime::IsRunning()) {
    mono_add_internal_call(Names().emplace_back(std::move(name)).c_str(), function);
    return;
  }
  Pending().push_back({std::move(name), function});
}

void InternalCalls::RegisterPending() {
  for (auto& entry : Pending())
    mono_add_internal_call(Names().emplace_back(std::move(entry.name)).c_str(), entry.function);
  Pending().clear();
}

}  // namespace dotnet
