#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dotnet/ValueTypeBinder.h"
#include "dotnet/adapters/CrossBindingAdaptor.h"
#include "dotnet/delegates/ManagedTypes.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

namespace dotnet {

class ScriptDomain;

// Replaces a host method when the module calls it: gets the receiver's native id (0 for static
// methods) and the call's managed argument, returns the managed result (or null).
using MethodRedirection = std::function<MonoObject*(ScriptDomain& domain, std::int64_t receiver, MonoObject* argument)>;

// Everything registered with a domain before the module's entry runs, but the delegates (those are the
// domain's DelegateRegistry). Owned by the domain; nothing is ever unregistered.
class ScriptRegistries {
 public:
  void RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor);
  const CrossBindingAdaptor* FindAdaptor(std::string_view baseTypeName) const;
  // The adapter of a module class: by its first host base class, or, when that is System.Object, by the
  // first host interface it implements. Null when neither is adapted.
  const CrossBindingAdaptor* FindAdaptorFor(MonoClass* moduleClass, const ModuleImages& module) const;
  std::size_t adaptorCount() const { return adaptors_.size(); }

  void RegisterMethodRedirection(std::string hostMethod, MethodRedirection handler);
  const MethodRedirection* FindRedirection(std::string_view hostMethod) const;
  std::size_t redirectionCount() const { return redirections_.size(); }

  void RegisterValueTypeBinder(std::unique_ptr<ValueTypeBinder> binder);
  const ValueTypeBinder* FindValueTypeBinder(std::string_view managedType) const;
  std::size_t valueTypeBinderCount() const { return binders_.size(); }

  void RegisterGeneratedBinding(std::string member) { generatedBindings_.push_back(std::move(member)); }
  std::size_t generatedBindingCount() const { return generatedBindings_.size(); }

 private:
  std::vector<std::unique_ptr<CrossBindingAdaptor>> adaptors_;
  std::map<std::string, MethodRedirection, std::less<>> redirections_;
  std::map<std::string, std::unique_ptr<ValueTypeBinder>, std::less<>> binders_;
  std::vector<std::string> generatedBindings_;
};

}  // namespace dotnet
