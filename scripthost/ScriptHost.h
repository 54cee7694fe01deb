#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Expected.h"

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// Makes the domains the module runs in: declares the host's internal calls and loads the host API
// assembly (VesperHost.dll) into a fresh domain.
class ScriptHost {
 public:
  static constexpr const char* kHostAssemblyName = "VesperHost.dll";

  // The host API assembly beside the running program (or in the build's bin folder for tests).
  static std::filesystem::path DefaultHostAssembly();
  // A fresh domain with the host API assembly loaded and published as the current domain; fails when
  // the runtime or the assembly is missing.
  static engine::Expected<std::unique_ptr<dotnet::ScriptDomain>> CreateDomain(
      const std::filesystem::path& hostAssembly = {});
};

}  // namespace scripthost
