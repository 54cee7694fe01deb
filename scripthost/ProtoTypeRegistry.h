#pragma once
#include <map>
#include <string>
#include <string_view>

typedef struct _MonoClass MonoClass;

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The message serialiser's type registry: the domain its message types live in and their runtime
// types by full name. Filled from the module's types once the module is loaded; types loaded later
// are not in it.
class ProtoTypeRegistry {
 public:
  static ProtoTypeRegistry& Shared();

  void SetDomain(dotnet::ScriptDomain* domain);
  dotnet::ScriptDomain* domain() const { return domain_; }
  // A later type of the same name replaces the earlier one.
  void Record(std::string fullName, MonoClass* type) { types_[std::move(fullName)] = type; }
  MonoClass* Find(std::string_view fullName) const;
  std::size_t size() const { return types_.size(); }

 private:
  dotnet::ScriptDomain* domain_ = nullptr;
  std::map<std::string, MonoClass*, std::less<>> types_;
};

}  // namespace scripthost
