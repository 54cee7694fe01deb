#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dotnet/GcHandle.h"
#include "dotnet/delegates/ManagedTypes.h"

typedef struct _MonoObject MonoObject;

namespace dotnet {

// The host object that stands for one module object whose class derives from an adapted host type: C++
// holds it, and it forwards the type's members to the module object. It keeps the module object alive
// (a GC handle) for as long as it exists.
class Adaptor {
 public:
  Adaptor(MonoObject* instance, const ModuleImages& module);
  virtual ~Adaptor() = default;
  Adaptor(const Adaptor&) = delete;
  Adaptor& operator=(const Adaptor&) = delete;

  MonoObject* ILInstance() const;
  // The module object's text form when its class overrides it in module code; otherwise, and when the
  // module's text form asks this adaptor for its own (re-entry), the module class's full name.
  std::string ToString();

 protected:
  const ModuleImages& module() const { return module_; }

 private:
  const ModuleImages& module_;
  GcHandle instance_;
  bool isInvokingToString_ = false;
};

// An adapter, registered once per host type: names the host types it adapts and makes adaptors.
class CrossBindingAdaptor {
 public:
  virtual ~CrossBindingAdaptor() = default;
  // Full names of the adapted host types (most adapters have one).
  virtual std::vector<std::string> BaseTypes() const = 0;
  // The name of the adaptor type, for messages and registrations.
  virtual std::string AdaptorType() const = 0;
  // The adaptor for one module object; null for adapters whose adaptors the engine makes itself (the
  // component adapter's are components, added by add-component).
  virtual std::unique_ptr<Adaptor> CreateCLRInstance(MonoObject* instance, const ModuleImages& module) const {
    return nullptr;
  }
};

}  // namespace dotnet
