/*
 * Pins a delegate with a Mono GC handle for the holder's lifetime and frees the handle on
 * destruction.
 */
#include "dotnet/delegates/HeldDelegate.h"

#include <mono/metadata/object.h>

namespace dotnet {

// target_ is read through handle_, so handle_ must stay declared before it.
HeldDelegate::HeldDelegate(MonoObject* delegate, void* thunk, ManagedSignature signature)
    : handle_(mono_gchandle_new(delegate, /*pinned=*/true)),
      target_(mono_gchandle_get_target(handle_)),
      thunk_(thunk),
      signature_(std::move(signature)) {}

HeldDelegate::~HeldDelegate() { mono_gchandle_free(handle_); }

}  // namespace dotnet
