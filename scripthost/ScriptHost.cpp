/*
 * Locates the host API assembly and builds a script domain around it. CreateDomain first declares
 * the internal calls of each host area, then creates the domain, and publishes it and the shared
 * class host only if that succeeded.
 */
#include "scripthost/ScriptHost.h"

#include <system_error>

#include "dotnet/ScriptDomain.h"
#include "scripthost/ComponentRedirections.h"
#include "scripthost/DomainClassHost.h"
#include "scripthost/FrameworkRoles.h"
#include "scripthost/HostAssetLoads.h"
#include "scripthost/HostSceneLoads.h"
#include "scripthost/HostBindingsGlue.h"
#include "scripthost/IScrollerDelegateAdapter.h"
#include "scripthost/ModuleCallbackSlots.h"

namespace scripthost {

std::filesystem::path ScriptHost::DefaultHostAssembly() {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the program's own link cannot be read, the search starts from the working directory
  // instead.
  std::filesystem::path folder = ec ? std::filesystem::current_path() : program.parent_path();
  // For a program in /app/tests this tries /app/tests/VesperHost.dll, then
  // /app/tests/../bin/VesperHost.dll.
  for (const auto& candidate : {folder / kHostAssemblyName, folder / ".." / "bin" / kHostAssemblyName})
    if (std::filesystem::exists(candidate, ec)) return candidate;
  // With neither file present the path beside the program is still returned, so callers cannot
  // take the result as proof that the file exists.
  return folder / kHostAssemblyName;
}

engine::Expected<std::unique_ptr<dotnet::ScriptDomain>> ScriptHost::CreateDomain(
    const std::filesystem::path& hostAssembly) {
  glue::DeclareHostBindings();
  ComponentRedirections::DeclareInternalCalls();
  IScrollerDelegateAdapter::DeclareInternalCalls();
  HostAssetLoads::DeclareInternalCalls();
  HostSceneLoads::DeclareInternalCalls();
  ModuleCallbackSlots::DeclareInternalCalls();
  MainThreadPump::DeclareInternalCalls();
  dotnet::ScriptDomain::Options options;
  options.hostAssemblies.push_back(hostAssembly.empty() ? DefaultHostAssembly() : hostAssembly);
  auto domain = dotnet::ScriptDomain::Create(options);
  // A failed creation publishes nothing and passes its error on to the caller.
  if (domain) {
    (*domain)->Publish();
    DomainClassHost::PublishShared();
  }
  return domain;
}

}  // namespace scripthost
