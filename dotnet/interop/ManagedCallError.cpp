/*
 * Wraps a managed exception as a C++ one, reading its type and message up front and keeping the
 * object behind a strong handle.
 */
#include "dotnet/interop/ManagedCallError.h"

#include "dotnet/GcHandle.h"
#include "dotnet/ManagedError.h"

namespace dotnet {

struct ManagedCallError::Handle {
  GcHandle value;
};

ManagedCallError::ManagedCallError(MonoObject* exception)
    : ManagedCallError(exception, ManagedError::From(exception)) {}

// C++ may copy an exception while throwing it, so the copies share one handle instead of each
// owning it.
ManagedCallError::ManagedCallError(MonoObject* exception, const ManagedError& error)
    : std::runtime_error(error.type + ": " + error.message),
      handle_(std::make_shared<Handle>(Handle{GcHandle::Strong(exception)})),
      typeName_(error.type),
      message_(error.message) {}

MonoObject* ManagedCallError::exception() const { return handle_->value.get(); }

void ManagedCallError::ThrowIfSet(MonoObject* exception) {
  if (exception) throw ManagedCallError(exception);
}

}  // namespace dotnet
