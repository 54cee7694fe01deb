#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dotnet/adapters/CrossBindingAdaptor.h"

namespace dotnet {

// An adapter whose adaptors are of type TAdaptor (constructed from the module object and the module).
template <class TAdaptor>
class AdapterFor : public CrossBindingAdaptor {
 public:
  AdapterFor(std::vector<std::string> baseTypes, std::string adaptorType)
      : baseTypes_(std::move(baseTypes)), adaptorType_(std::move(adaptorType)) {}

  std::vector<std::string> BaseTypes() const override { return baseTypes_; }
  std::string AdaptorType() const override { return adaptorType_; }
  std::unique_ptr<Adaptor> CreateCLRInstance(MonoObject* instance, const ModuleImages& module) const override {
    return std::make_unique<TAdaptor>(instance, module);
  }

 private:
  std::vector<std::string> baseTypes_;
  std::string adaptorType_;
};

}  // namespace dotnet
