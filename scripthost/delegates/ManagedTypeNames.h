#pragma once
#include <string>

#include "dotnet/delegates/ManagedSignature.h"
#include "scripthost/delegates/DelegateTables.h"

namespace scripthost {

// The managed signature and delegate type of a delegate the module may hand over (type names from
// ManagedTypeName).
dotnet::ManagedSignature ManagedSignatureOf(const DelegateSignature& signature);
dotnet::ManagedDelegateType ManagedDelegateTypeOf(const ConcreteDelegateType& type);

}  // namespace scripthost
