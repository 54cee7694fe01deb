#pragma once
#include <string>

#include "dotnet/delegates/ManagedSignature.h"
#include "scripthost/delegates/DelegateTables.h"

namespace scripthost {

// The managed type that stands for a role in this build's host API, by full name. Roles the runtime has
// no type for (the interpreter's own type and method descriptors, the disposable adaptor) get names no
// class carries, so their registrations are kept and counted but never match a delegate.
std::string ManagedTypeName(TypeRole role);
dotnet::ManagedSignature ManagedSignatureOf(const DelegateSignature& signature);
dotnet::ManagedDelegateType ManagedDelegateTypeOf(const ConcreteDelegateType& type);

}  // namespace scripthost
