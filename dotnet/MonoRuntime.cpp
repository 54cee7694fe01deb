#include "dotnet/MonoRuntime.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/threads.h>

#include <cstdlib>

#include "dotnet/InternalCalls.h"

namespace dotnet {
namespace {
MonoDomain* rootDomain = nullptr;
}

engine::Expected<MonoDomain*> MonoRuntime::EnsureStarted() {
  if (rootDomain) return engine::Expected<MonoDomain*>(rootDomain);
  // Read by the runtime at start-up; an explicit choice in the environment wins.
  setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
  mono_set_dirs(VESPER_MONO_ASSEMBLY_DIR, VESPER_MONO_CONFIG_DIR);
  mono_config_parse(nullptr);
  // A crash in native code goes on, after the runtime's own report, to the handler installed before the
  // runtime (the app's crash record); the runtime keeps that handler only with signal chaining on.
  mono_set_signal_chaining(true);
  mono_set_crash_chaining(true);
  rootDomain = mono_jit_init_version("vesper", "v4.0.30319");
  if (!rootDomain) {
    return engine::Expected<MonoDomain*>::Failure("the .NET runtime (Mono) did not start");
  }
  InternalCalls::RegisterPending();
  return engine::Expected<MonoDomain*>(rootDomain);
}

bool MonoRuntime::IsRunning() { return rootDomain != nullptr; }

MonoDomain* MonoRuntime::RootDomain() { return rootDomain; }

void MonoRuntime::AttachCurrentThread() {
  if (rootDomain && !mono_thread_current()) mono_thread_attach(rootDomain);
}

}  // namespace dotnet
