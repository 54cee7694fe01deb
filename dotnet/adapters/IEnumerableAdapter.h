#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"
#include "dotnet/adapters/CrossBindingMethod.h"

namespace dotnet {

// A module enumerable held by host code: "GetEnumerator" (null when the class has none).
class EnumerableAdaptor : public Adaptor {
 public:
  EnumerableAdaptor(MonoObject* instance, const ModuleImages& module);
  MonoObject* GetEnumerator();

 private:
  CrossBindingMethod getEnumerator_;
};

std::unique_ptr<CrossBindingAdaptor> MakeIEnumerableAdapter();

}  // namespace dotnet
