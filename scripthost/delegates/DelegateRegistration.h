#pragma once
#include <string>

#include "engine/core/Expected.h"

namespace dotnet {
class DelegateRegistry;
}

namespace scripthost {

// The bodies of the three delegate registrars: each registers its table, in table order.
void RegisterMethodDelegates(dotnet::DelegateRegistry& registry);
// The function signatures, then the one action signature registered after them.
void RegisterFunctionDelegates(dotnet::DelegateRegistry& registry);
// The runtime's refusal of the first convertor it does not accept; the rest are then not registered.
engine::Status RegisterDelegateConvertors(dotnet::DelegateRegistry& registry);

}  // namespace scripthost
