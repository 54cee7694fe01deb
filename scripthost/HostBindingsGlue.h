#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/FieldValue.h"

namespace scripthost::glue {

// Generated from HostMembers.list: declares the proxies' native types, the general by-name entries of
// every host member and the internal calls of CLRBindings and the singletons (once per process).
void DeclareHostBindings();
std::size_t HostMemberCount();

// Whether EnumNames<E>, where it exists, calls `value` `name` (the generated checks of the enum rows).
template <class E>
constexpr bool NamedAs(E value, std::string_view name) {
  if constexpr (requires { engine::EnumNames<E>::values; })
    return engine::EnumName(value) == name;
  else
    return true;
}

}  // namespace scripthost::glue
