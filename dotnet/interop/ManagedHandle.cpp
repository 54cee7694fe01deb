/*
 * Owns a Mono GC handle, with zero standing for "no object", so null input needs no handle.
 */
#include "dotnet/interop/ManagedHandle.h"

#include <mono/metadata/object.h>

namespace dotnet {

ManagedHandle::ManagedHandle(MonoObject* object) : handle_(object ? mono_gchandle_new(object, false) : 0) {}

ManagedHandle::~ManagedHandle() {
  if (handle_) mono_gchandle_free(handle_);
}

ManagedHandle& ManagedHandle::operator=(ManagedHandle&& other) noexcept {
  // Without this test, a self-move would free the handle and then keep its number.
  if (this != &other) {
    if (handle_) mono_gchandle_free(handle_);
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

MonoObject* ManagedHandle::get() const { return handle_ ? mono_gchandle_get_target(handle_) : nullptr; }

}  // namespace dotnet
