#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "dotnet/delegates/HeldDelegate.h"
#include "dotnet/delegates/ManagedSignature.h"
#include "dotnet/delegates/ManagedTypes.h"
#include "engine/core/Expected.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

namespace dotnet {

// The delegates C++ can hold: the registered action and function signatures (the parameterless action
// needs none), and per concrete delegate type the convertor that wraps a generic action or function of
// its source signature as that type. One convertor per type; a later registration replaces the earlier.
class DelegateRegistry {
 public:
  // Finds a class by full name among the domain's assemblies (the core library is searched after it);
  // null when this build has no such type.
  using TypeResolver = std::function<MonoClass*(const std::string& fullName)>;

  struct Convertor {
    ManagedDelegateType type;
    ManagedSignature source;
    int registration = 0;  // 1-based order of the registration that is in force
  };

  enum class Refusal { None, NotADelegate, UnregisteredSignature, NoConvertor, InvalidCast };
  struct HoldResult {
    std::unique_ptr<HeldDelegate> held;
    Refusal refusal = Refusal::None;
    std::string error;
  };

  void SetTypeResolver(TypeResolver resolver) { resolver_ = std::move(resolver); }
  ModuleImages& moduleImages() { return module_; }
  const ModuleImages& moduleImages() const { return module_; }

  void RegisterMethodDelegate(std::vector<std::string> parameterTypes);
  void RegisterFunctionDelegate(std::vector<std::string> parameterTypes, std::string resultType);
  // Refused (a "not supported" failure) when the type exists and is not a delegate type.
  engine::Status RegisterDelegateConvertor(ManagedDelegateType type, ManagedSignature source);

  std::size_t methodDelegateCount() const { return methods_.size(); }
  std::size_t functionDelegateCount() const { return functions_.size(); }
  std::size_t convertorCount() const { return convertors_.size(); }
  bool IsRegistered(const ManagedSignature& signature) const;
  const Convertor* FindConvertor(const ManagedDelegateType& type) const;

  // Takes a delegate the module hands to a C++ slot. The delegate's signature must be registered; a
  // delegate of a concrete type needs that type's convertor. With `slotType`, the slot's convertor must
  // accept the delegate's signature, else the cast is invalid.
  HoldResult Hold(MonoObject* delegate, const ManagedDelegateType* slotType = nullptr);
  // The managed exception that reports a refusal to the module: InvalidCastException for an invalid
  // cast, ArgumentException otherwise.
  static MonoObject* RefusalException(const HoldResult& result);

 private:
  struct ClassInfo {
    ManagedSignature signature;
    ManagedDelegateType type;
    void* thunk = nullptr;
  };
  const ClassInfo& Describe(MonoClass* klass);
  MonoClass* Resolve(const std::string& fullName) const;

  TypeResolver resolver_;
  ModuleImages module_;
  std::set<ManagedSignature> methods_;
  std::set<ManagedSignature> functions_;
  std::map<ManagedDelegateType, Convertor> convertors_;
  int convertorRegistrations_ = 0;
  std::unordered_map<MonoClass*, ClassInfo> classes_;
};

}  // namespace dotnet
