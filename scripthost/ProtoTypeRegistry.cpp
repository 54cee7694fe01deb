/*
 * Keeps one process-wide map from full type name to runtime class for the domain currently set.
 */
#include "scripthost/ProtoTypeRegistry.h"

namespace scripthost {

ProtoTypeRegistry& ProtoTypeRegistry::Shared() {
  static ProtoTypeRegistry registry;
  return registry;
}

// Changing the domain empties the map, because its class pointers belong to the previous domain;
// setting the same domain again keeps the entries.
void ProtoTypeRegistry::SetDomain(dotnet::ScriptDomain* domain) {
  if (domain != domain_) types_.clear();
  domain_ = domain;
}

MonoClass* ProtoTypeRegistry::Find(std::string_view fullName) const {
  auto it = types_.find(fullName);
  return it == types_.end() ? nullptr : it->second;
}

}  // namespace scripthost
