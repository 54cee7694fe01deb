#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dotnet/ScriptDomain.h"
#include "engine/core/Expected.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptHost.h"

namespace bench {

// A published domain with the module `bytes` loaded and the script runtime initialised, as the launch
// prepares it.
inline engine::Expected<std::unique_ptr<dotnet::ScriptDomain>> ModuleDomain(std::span<const std::uint8_t> bytes) {
  using Result = engine::Expected<std::unique_ptr<dotnet::ScriptDomain>>;
  auto domain = scripthost::ScriptHost::CreateDomain();
  if (!domain) return domain;
  if (engine::Status loaded = (*domain)->LoadAssembly(bytes); !loaded) return Result::Failure(loaded.error());
  if (engine::Status runtime = scripthost::LoadScriptRuntime::InitializeScriptRuntime(**domain); !runtime)
    return Result::Failure(runtime.error());
  return domain;
}

}  // namespace bench
