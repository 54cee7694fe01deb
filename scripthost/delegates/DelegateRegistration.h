#pragma once
#include <string>

namespace dotnet {
class DelegateRegistry;
}

namespace scripthost {

// The bodies of the three delegate registrars: each registers its table, in table order.
void RegisterMethodDelegates(dotnet::DelegateRegistry& registry);
// The function signatures, then the one action signature registered after them.
void RegisterFunctionDelegates(dotnet::DelegateRegistry& registry);
// False, with the runtime's refusal in `error`, at the first convertor the runtime does not accept.
bool RegisterDelegateConvertors(dotnet::DelegateRegistry& registry, std::string& error);

}  // namespace scripthost
