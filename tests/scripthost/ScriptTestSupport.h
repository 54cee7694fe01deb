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

inline std::vector<std::uint8_t> ReadModule(const std::string& name) {
  std::ifstream in(ModulePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh published domain with the host API assembly (or `hostAssembly`) and the named module loaded.
inline std::unique_ptr<dotnet::ScriptDomain> DomainWith(const std::string& module,
                                                        const std::filesystem::path& hostAssembly = {}) {
  std::string error;
  auto domain = scripthost::ScriptHost::CreateDomain(&error, hostAssembly);
  if (!domain) throw std::runtime_error(error);
  if (!module.empty() && !domain->LoadAssembly(ReadModule(module), &error)) throw std::runtime_error(error);
  return domain;
}

}  // namespace testing_support
