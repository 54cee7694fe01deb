/*
 * Reads built C# modules from the build directory and loads them into script domains for the
 * tests. DomainWith creates the domain with its host assembly first, then loads the bytes
 * ReadModule returns, and throws the reason if either step fails.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "scripthost/ScriptHost.h"

namespace testing_support {

inline std::filesystem::path ModulePath(const std::string& name) {
  return std::filesystem::path(VESPER_BUILD_DIR) / "csharp" / (name + ".dll");
}

// A file that cannot be opened gives an empty vector, not an error, so the failure shows only when
// the bytes are loaded.
inline std::vector<std::uint8_t> ReadModule(const std::string& name) {
  std::ifstream in(ModulePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh published domain with the host API assembly (or `hostAssembly`) and the named module loaded.
inline std::unique_ptr<dotnet::ScriptDomain> DomainWith(const std::string& module,
                                                        const std::filesystem::path& hostAssembly = {}) {
  auto created = scripthost::ScriptHost::CreateDomain(hostAssembly);
  if (!created) throw std::runtime_error(created.error());
  std::unique_ptr<dotnet::ScriptDomain> domain = std::move(*created);
  if (module.empty()) return domain;
  if (engine::Status loaded = domain->LoadAssembly(ReadModule(module)); !loaded)
    throw std::runtime_error(loaded.error());
  return domain;
}

}  // namespace testing_support
