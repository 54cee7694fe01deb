#include "dotnet/MonoRuntime.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>

namespace dotnet {
namespace {
MonoDomain* rootDomain = nullptr;
}

MonoDomain* MonoRuntime::EnsureStarted(std::string* error) {
  if (rootDomain) return rootDomain;
  mono_config_parse(nullptr);
  rootDomain = mono_jit_init_version("vesper", "v4.0.30319");
  if (!rootDomain && error) *error = "the .NET runtime (Mono) did not start";
  return rootDomain;
}

bool MonoRuntime::IsRunning() { return rootDomain != nullptr; }

}  // namespace dotnet
