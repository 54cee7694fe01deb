#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dotnet/adapters/CrossBindingAdaptor.h"

typedef struct _MonoClass MonoClass;

namespace dotnet {

// The registered adapters, in registration order, found by the host type they adapt.
class AdapterRegistry {
 public:
  void Register(std::unique_ptr<CrossBindingAdaptor> adapter);
  std::size_t count() const { return adapters_.size(); }
  const CrossBindingAdaptor* FindByBaseType(const std::string& fullName) const;
  // The adapter of a module class: by its first host base class, or, when that is System.Object, by
  // the first host interface it implements. Null when neither is adapted.
  const CrossBindingAdaptor* FindFor(MonoClass* moduleClass, const ModuleImages& module) const;

 private:
  std::vector<std::unique_ptr<CrossBindingAdaptor>> adapters_;
};

}  // namespace dotnet
