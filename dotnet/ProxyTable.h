#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "dotnet/GcHandle.h"
#include "engine/core/EngineObject.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;

namespace dotnet {

class ScriptDomain;

// The managed proxies of native engine objects in one domain. Each native object has at most one live
// proxy (so identity and equality hold in managed code); a proxy carries only the object's id, never
// its address, and every use looks the id up here, so a destroyed object reads as missing instead of
// freed memory. The table holds plain proxies weakly (the module decides how long they live) and the
// managed objects of module components strongly until their component is destroyed.
class ProxyTable {
 public:
  explicit ProxyTable(ScriptDomain& domain);
  ~ProxyTable();

  // The proxy of `object`, made on first use as an object of the managed class that the object's
  // native type maps to (else `fallbackClass`); null for a null object.
  MonoObject* ProxyFor(engine::EngineObject* object, MonoClass* fallbackClass);
  // As above, the fallback class given by its full managed name.
  MonoObject* ProxyFor(engine::EngineObject* object, std::string_view fallbackClass);
  // Makes `proxy` (made by managed code) the proxy of `object` and returns its id.
  std::int64_t Bind(engine::EngineObject& object, MonoObject* proxy, bool strong);
  // The live native object with this id; null when the id is unknown or its object was destroyed.
  engine::EngineObject* Find(std::int64_t id);
  // The proxy's id of a native object, 0 when it has none.
  std::int64_t IdOf(const engine::EngineObject* object) const;
  // Drops the table's hold on the object's managed counterpart (its proxy then reads as destroyed).
  void Forget(const engine::EngineObject& object);
  std::size_t size() const { return byId_.size(); }

  // The id stored in a proxy (0 for null).
  std::int64_t ReadId(MonoObject* proxy) const;

  // Which managed class stands for a native type; filled by the generated bindings for the process.
  static void MapNativeType(std::type_index nativeType, std::string managedName);

 private:
  struct Entry {
    engine::EngineObject* object;
    std::weak_ptr<const void> life;
    GcHandle proxy;
  };
  MonoClass* ClassFor(const engine::EngineObject& object, MonoClass* fallbackClass);
  void Erase(std::int64_t id);
  void SweepIfDue();

  ScriptDomain& domain_;
  MonoClassField* idField_ = nullptr;
  std::unordered_map<std::int64_t, Entry> byId_;
  std::unordered_map<const engine::EngineObject*, std::int64_t> byObject_;
  std::map<std::string, MonoClass*, std::less<>> classes_;
  std::int64_t nextId_ = 1;
  std::size_t sweepAt_ = 1024;
};

}  // namespace dotnet
