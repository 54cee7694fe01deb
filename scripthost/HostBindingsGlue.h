#pragma once
#include <cstddef>

namespace scripthost::glue {

// Generated from HostMembers.list: declares the proxies' native types, the general by-name entries of
// every host member and the internal calls of CLRBindings and the singletons (once per process).
void DeclareHostBindings();
std::size_t HostMemberCount();

}  // namespace scripthost::glue
