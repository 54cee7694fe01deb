#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dotnet/ComponentDispatch.h"
#include "dotnet/ManagedError.h"
#include "dotnet/ProxyTable.h"
#include "dotnet/ScriptRegistries.h"
#include "dotnet/ScriptValue.h"
#include "dotnet/delegates/DelegateRegistry.h"
#include "engine/core/Expected.h"

typedef struct _MonoDomain MonoDomain;
typedef struct _MonoImage MonoImage;
typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;

namespace dotnet {

// A domain of the script runtime: the host API assemblies, at most one loaded module, every
// registration made for it, and the proxies of native objects that its code sees. Each load attempt
// gets a fresh domain, so a failed or replaced module leaves nothing behind. Main thread only.
class ScriptDomain {
 public:
  struct Options {
    std::string name = "HotFix";
    // Loaded into the domain before the module, in order; the module's references resolve to them.
    std::vector<std::filesystem::path> hostAssemblies;
  };

  // Starts the runtime if needed and creates an empty domain.
  static engine::Expected<std::unique_ptr<ScriptDomain>> Create(const Options& options);
  ~ScriptDomain();
  ScriptDomain(const ScriptDomain&) = delete;
  ScriptDomain& operator=(const ScriptDomain&) = delete;

  // The process-wide domain that internal calls and redirections use: the last one published.
  static ScriptDomain* Current() { return current_; }
  void Publish();

  // Loads the module from a copy of `bytes` (the caller may free them at once). Fails when the bytes
  // are empty, not an image, truncated or otherwise not loadable, or a module is loaded.
  engine::Status LoadAssembly(std::span<const std::uint8_t> bytes);
  bool hasModule() const { return moduleImage_ != nullptr; }

  // Types by full name ("Namespace.Outer+Inner"): the module's loaded types, then the host assemblies.
  MonoClass* FindType(std::string_view fullName) const;
  // The same lookup with the host assemblies first: a module type of the same name cannot stand in
  // for the shell's own.
  MonoClass* FindHostTypeFirst(std::string_view fullName) const;
  // Every type of the loaded module by full name.
  const std::map<std::string, MonoClass*, std::less<>>& LoadedTypes() const { return loadedTypes_; }
  bool IsModuleClass(MonoClass* type) const;
  static std::string FullName(MonoClass* type);

  // Creates an object of the type and runs its parameterless constructor; null with `error` on failure.
  MonoObject* CreateInstance(std::string_view typeName, ManagedError* error = nullptr);
  // Calls the method `method` (found by name and argument count, base classes included; virtual calls
  // reach the override) on `instance`, or statically when it is null. False with `error` when the type
  // or method is missing or the call threw; `result` receives the returned value.
  bool Invoke(std::string_view typeName, std::string_view method, MonoObject* instance,
              std::span<const ScriptValue> args, ScriptValue* result = nullptr, ManagedError* error = nullptr);
  // The static form used by the shell's calls by name; the error as text.
  engine::Status Invoke(std::string_view typeName, std::string_view method, std::span<const ScriptValue> args);
  // A raw call of a resolved method; returns the result object, null with `error` set when it threw.
  MonoObject* Call(MonoMethod* method, MonoObject* instance, void** params, ManagedError* error);
  // The method `name` with `argCount` parameters of `type` or its bases; null when missing.
  static MonoMethod* FindMethod(MonoClass* type, std::string_view name, int argCount);

  ScriptRegistries& registries() { return registries_; }
  // The delegate signatures and convertors: which module delegates host code can hold.
  DelegateRegistry& delegates() { return delegates_; }
  ProxyTable& proxies() { return *proxies_; }
  ComponentDispatch& components() { return *components_; }
  // Expires when the domain is destroyed (for native objects that outlive it, such as components).
  std::weak_ptr<const void> LifeToken() const { return life_; }
  MonoDomain* monoDomain() const { return domain_; }
  MonoImage* moduleImage() const { return moduleImage_; }

  // Makes this domain the runtime's current one for the scope's life (calls into managed code need it).
  class Scope {
   public:
    explicit Scope(const ScriptDomain& domain);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    MonoDomain* previous_;
  };

 private:
  explicit ScriptDomain(MonoDomain* domain);
  void CollectModuleTypes();

  MonoDomain* domain_;
  std::vector<MonoImage*> hostImages_;
  MonoImage* moduleImage_ = nullptr;
  std::map<std::string, MonoClass*, std::less<>> loadedTypes_;
  ScriptRegistries registries_;
  DelegateRegistry delegates_;
  std::unique_ptr<ProxyTable> proxies_;
  std::unique_ptr<ComponentDispatch> components_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  // The published domain (host calls run in it).
  static inline ScriptDomain* current_ = nullptr;
};

}  // namespace dotnet
