#include "dotnet/delegates/HeldDelegate.h"

#include <mono/metadata/object.h>

namespace dotnet {

HeldDelegate::HeldDelegate(MonoObject* delegate, void* thunk, ManagedSignature signature)
    : handle_(mono_gchandle_new(delegate, false)), thunk_(thunk), signature_(std::move(signature)) {}

HeldDelegate::~HeldDelegate() { mono_gchandle_free(handle_); }

MonoObject* HeldDelegate::target() const { return mono_gchandle_get_target(handle_); }

}  // namespace dotnet
