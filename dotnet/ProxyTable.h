#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "dotnet/GcHandle.h"
#include "engine/core/EngineObject.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;

namespace dotnet {

class ScriptDomain;

// The managed proxies of native engine objects in one domain. Each native object has at most one live
// proxy (so identity and equality hold in managed code); a proxy carries only an id, never its
// object's address. The id names a slot of this table and the slot's generation: a lookup is one index
// and one compare, and a destroyed object (or a slot reused since) reads as missing instead of freed
// memory. The table holds plain proxies weakly (the module decides how long they live) and the managed
// objects of module components strongly until their component is destroyed. Each proxy also carries
// the address of its object's alive flag, which managed code reads in place; the table holds the flag
// for as long as the proxy is its object's, and points a proxy it lets go at a flag that reads dead.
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
  engine::EngineObject* Find(std::int64_t id) {
    Slot* slot = LiveSlot(id);
    return slot ? slot->object : nullptr;
  }
  // The live object with this id as T: null when missing; `*mistyped` set when it lives but is no T.
  // The cast is searched once per object and type asked, then remembered in its slot.
  template <class T>
  [[gnu::always_inline]] T* FindAs(std::int64_t id, bool* mistyped);
  // The proxy's id of a native object, 0 when it has none.
  std::int64_t IdOf(const engine::EngineObject* object) const;
  // Drops the table's hold on the object's managed counterpart (its proxy then reads as destroyed).
  void Forget(const engine::EngineObject& object);
  // Proxies in use (live or not yet swept).
  std::size_t size() const { return slots_.size() - freeSlots_.size(); }

  // The id stored in a proxy (0 for null).
  std::int64_t ReadId(MonoObject* proxy) const;


  // Which managed class stands for a native type; filled by the generated bindings for the process.
  static void MapNativeType(std::type_index nativeType, std::string managedName);

 private:
  struct Slot {
    engine::EngineObject* object = nullptr;
    std::shared_ptr<const std::uint8_t> alive;
    GcHandle proxy;
    std::uint32_t generation = 1;
    // The last cast asked of this object: to which type, and its result.
    const std::type_info* castType = nullptr;
    void* cast = nullptr;
  };
  static constexpr std::int64_t MakeId(std::uint32_t index, std::uint32_t generation) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(generation) << 32) | (index + 1u));
  }
  [[gnu::always_inline]] Slot* LiveSlot(std::int64_t id) {
    const std::uint32_t index = static_cast<std::uint32_t>(id) - 1u;
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    if (slot.generation != static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 32) || !slot.object)
      return nullptr;
    if (!*slot.alive) [[unlikely]] {
      Free(index);
      return nullptr;
    }
    return &slot;
  }
  // The cast asked first of a slot's object, searched and remembered.
  template <class T>
  [[gnu::noinline]] T* RememberCast(Slot& slot, bool* mistyped);
  MonoClass* ClassFor(const engine::EngineObject& object, MonoClass* fallbackClass);
  void EraseId(std::int64_t id);
  void Free(std::uint32_t index);
  void PointAt(MonoObject* proxy, const std::uint8_t* aliveFlag) const;
  void SweepIfDue();

  ScriptDomain& domain_;
  MonoClassField* idField_ = nullptr;
  MonoClassField* aliveField_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<const engine::EngineObject*, std::int64_t> byObject_;
  std::map<std::string, MonoClass*, std::less<>> classes_;
  std::size_t sweepAt_ = 1024;
};

template <class T>
inline T* ProxyTable::FindAs(std::int64_t id, bool* mistyped) {
  Slot* slot = LiveSlot(id);
  if (!slot) return nullptr;
  if (slot->castType == &typeid(T)) [[likely]]
    return static_cast<T*>(slot->cast);
  return RememberCast<T>(*slot, mistyped);
}

template <class T>
T* ProxyTable::RememberCast(Slot& slot, bool* mistyped) {
  T* typed = dynamic_cast<T*>(slot.object);
  if (!typed) {
    *mistyped = true;
    return nullptr;
  }
  slot.castType = &typeid(T);
  slot.cast = typed;
  return typed;
}

}  // namespace dotnet
