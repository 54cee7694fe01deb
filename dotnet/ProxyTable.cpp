#include "dotnet/ProxyTable.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "dotnet/ScriptDomain.h"

namespace dotnet {
namespace {
std::unordered_map<std::type_index, std::string>& NativeTypeNames() {
  static std::unordered_map<std::type_index, std::string> names;
  return names;
}
constexpr const char* kIdField = "nativeId";
}  // namespace

void ProxyTable::MapNativeType(std::type_index nativeType, std::string managedName) {
  NativeTypeNames()[nativeType] = std::move(managedName);
}

ProxyTable::ProxyTable(ScriptDomain& domain) : domain_(domain) {
  if (MonoClass* base = domain.FindType("Engine.EngineObject"))
    idField_ = mono_class_get_field_from_name(base, kIdField);
}

ProxyTable::~ProxyTable() = default;

MonoClass* ProxyTable::ClassFor(const engine::EngineObject& object, MonoClass* fallbackClass) {
  auto& names = NativeTypeNames();
  auto it = names.find(std::type_index(typeid(object)));
  if (it == names.end()) return fallbackClass;
  auto cached = classes_.find(it->second);
  if (cached != classes_.end()) return cached->second;
  MonoClass* type = domain_.FindType(it->second);
  classes_.emplace(it->second, type ? type : fallbackClass);
  return type ? type : fallbackClass;
}

MonoObject* ProxyTable::ProxyFor(engine::EngineObject* object, MonoClass* fallbackClass) {
  if (!object || object->IsDestroyed() || !idField_) return nullptr;
  if (auto known = byObject_.find(object); known != byObject_.end()) {
    Entry& entry = byId_.at(known->second);
    if (!entry.life.expired())
      if (MonoObject* proxy = entry.proxy.get()) return proxy;
    Erase(known->second);  // a freed object's address reused, or a collected proxy
  }
  MonoClass* type = ClassFor(*object, fallbackClass);
  if (!type) return nullptr;
  MonoObject* proxy = mono_object_new(domain_.monoDomain(), type);
  Bind(*object, proxy, false);
  return proxy;
}

MonoObject* ProxyTable::ProxyFor(engine::EngineObject* object, std::string_view fallbackClass) {
  if (!object) return nullptr;
  auto cached = classes_.find(fallbackClass);
  MonoClass* type = cached != classes_.end() ? cached->second : nullptr;
  if (cached == classes_.end()) {
    type = domain_.FindType(fallbackClass);
    classes_.emplace(std::string(fallbackClass), type);
  }
  return ProxyFor(object, type);
}

std::int64_t ProxyTable::Bind(engine::EngineObject& object, MonoObject* proxy, bool strong) {
  SweepIfDue();
  if (auto known = byObject_.find(&object); known != byObject_.end()) Erase(known->second);
  std::int64_t id = nextId_++;
  if (idField_) mono_field_set_value(proxy, idField_, &id);
  byId_.emplace(id, Entry{&object, object.LifeToken(), strong ? GcHandle::Strong(proxy) : GcHandle::Weak(proxy)});
  byObject_[&object] = id;
  return id;
}

engine::EngineObject* ProxyTable::Find(std::int64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  if (it->second.life.expired()) {
    Erase(id);
    return nullptr;
  }
  return it->second.object;
}

std::int64_t ProxyTable::IdOf(const engine::EngineObject* object) const {
  auto it = byObject_.find(object);
  return it == byObject_.end() ? 0 : it->second;
}

void ProxyTable::Forget(const engine::EngineObject& object) {
  if (auto known = byObject_.find(&object); known != byObject_.end()) Erase(known->second);
}

std::int64_t ProxyTable::ReadId(MonoObject* proxy) const {
  std::int64_t id = 0;
  if (proxy && idField_) mono_field_get_value(proxy, idField_, &id);
  return id;
}

void ProxyTable::Erase(std::int64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  auto back = byObject_.find(it->second.object);
  if (back != byObject_.end() && back->second == id) byObject_.erase(back);
  byId_.erase(it);
}

// Entries of destroyed objects and of collected proxies are dropped in bulk whenever the table has
// doubled since the last sweep, so that creating and destroying many objects keeps it small.
void ProxyTable::SweepIfDue() {
  if (byId_.size() < sweepAt_) return;
  for (auto it = byId_.begin(); it != byId_.end();) {
    if (it->second.life.expired() || !it->second.proxy.get()) {
      auto back = byObject_.find(it->second.object);
      if (back != byObject_.end() && back->second == it->first) byObject_.erase(back);
      it = byId_.erase(it);
    } else {
      ++it;
    }
  }
  sweepAt_ = std::max<std::size_t>(1024, byId_.size() * 2);
}

}  // namespace dotnet
