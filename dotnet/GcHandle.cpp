/*
 * Makes, reads and frees runtime handles; 0 means no handle, so a null object, an empty handle and
 * a second Reset make no runtime call.
 */
#include "dotnet/GcHandle.h"

#include <mono/metadata/object.h>

namespace dotnet {

GcHandle GcHandle::Strong(MonoObject* object) { return GcHandle(object ? mono_gchandle_new(object, 0) : 0); }

GcHandle GcHandle::Weak(MonoObject* object) { return GcHandle(object ? mono_gchandle_new_weakref(object, 0) : 0); }

MonoObject* GcHandle::get() const { return handle_ ? mono_gchandle_get_target(handle_) : nullptr; }

void GcHandle::Reset() {
  if (handle_) mono_gchandle_free(handle_);
  handle_ = 0;
}

}  // namespace dotnet
