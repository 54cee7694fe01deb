/*
 * Pairs native engine objects with managed proxies through a table of numbered slots. ProxyFor
 * returns the known proxy or creates one of the mapped class, and Bind fills a slot, writes the id
 * and alive flag address into the proxy and records the object's address. Free undoes this and
 * raises the slot's generation, which is what makes old ids miss. Slots are reused through a free
 * list and swept in bulk from Bind, so a Slot reference must not be kept across a call that may
 * bind.
 */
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
constexpr const char* kAliveField = "aliveFlag";
// Static storage, so a proxy that outlives the table can go on reading it.
constexpr std::uint8_t kDead = 0;
}  // namespace

void ProxyTable::MapNativeType(std::type_index nativeType, std::string managedName) {
  NativeTypeNames()[nativeType] = std::move(managedName);
}

ProxyTable::ProxyTable(ScriptDomain& domain) : domain_(domain) {
  // Without the base class or its id field, ProxyFor gives null for every object.
  if (MonoClass* base = domain.FindType("Engine.EngineObject")) {
    idField_ = mono_class_get_field_from_name(base, kIdField);
    aliveField_ = mono_class_get_field_from_name(base, kAliveField);
  }
}

// Proxies outlive the table only while their domain goes down; they read as dead from now on.
ProxyTable::~ProxyTable() {
  for (Slot& slot : slots_)
    if (slot.object)
      if (MonoObject* proxy = slot.proxy.get()) PointAt(proxy, &kDead);
}

void ProxyTable::PointAt(MonoObject* proxy, const std::uint8_t* aliveFlag) const {
  if (!aliveField_) return;
  // The runtime copies the field's value from the address it is given, so it gets the address of
  // the pointer, not the pointer.
  void* address = const_cast<std::uint8_t*>(aliveFlag);
  mono_field_set_value(proxy, aliveField_, &address);
}

MonoClass* ProxyTable::ClassFor(const engine::EngineObject& object, MonoClass* fallbackClass) {
  auto& names = NativeTypeNames();
  // Looks up the exact dynamic type: a derived native type with no entry of its own gets the
  // fallback, not its base's class.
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
    if (Slot* slot = LiveSlot(known->second))
      if (MonoObject* proxy = slot->proxy.get()) return proxy;
    EraseId(known->second);  // a freed object's address reused, or a collected proxy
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
    // A failed lookup is remembered as null too; the call below can still succeed through the
    // class mapped to the native type.
    classes_.emplace(std::string(fallbackClass), type);
  }
  return ProxyFor(object, type);
}

std::int64_t ProxyTable::Bind(engine::EngineObject& object, MonoObject* proxy, bool strong) {
  SweepIfDue();
  // Binding again frees the old slot first, so the earlier proxy reads as dead and the object
  // keeps a single one.
  if (auto known = byObject_.find(&object); known != byObject_.end()) EraseId(known->second);
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after the table may have grown, since growth moves the slots.
  Slot& slot = slots_[index];
  slot.object = &object;
  slot.alive = object.AliveFlag();
  slot.proxy = strong ? GcHandle::Strong(proxy) : GcHandle::Weak(proxy);
  const std::int64_t id = MakeId(index, slot.generation);
  if (idField_) mono_field_set_value(proxy, idField_, const_cast<std::int64_t*>(&id));
  PointAt(proxy, slot.alive.get());
  byObject_[&object] = id;
  return id;
}

std::int64_t ProxyTable::IdOf(const engine::EngineObject* object) const {
  auto it = byObject_.find(object);
  return it == byObject_.end() ? 0 : it->second;
}

void ProxyTable::Forget(const engine::EngineObject& object) {
  if (auto known = byObject_.find(&object); known != byObject_.end()) EraseId(known->second);
}

std::int64_t ProxyTable::ReadId(MonoObject* proxy) const {
  std::int64_t id = 0;
  if (proxy && idField_) mono_field_get_value(proxy, idField_, &id);
  return id;
}

void ProxyTable::EraseId(std::int64_t id) {
  // The low half is the index plus one, the high half the generation: 4294967297 is slot 0,
  // generation 1. Id 0 wraps to the largest index and fails the range check.
  const std::uint32_t index = static_cast<std::uint32_t>(id) - 1u;
  if (index < slots_.size() && slots_[index].object &&
      slots_[index].generation == static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 32))
    Free(index);
}

// A freed slot takes the next generation, so ids handed out for it before no longer match; a proxy
// still around reads as dead.
void ProxyTable::Free(std::uint32_t index) {
  Slot& slot = slots_[index];
  auto back = byObject_.find(slot.object);
  // The address entry goes only while it still names this slot, so another slot's entry is left
  // alone.
  if (back != byObject_.end() && back->second == MakeId(index, slot.generation)) byObject_.erase(back);
  if (MonoObject* proxy = slot.proxy.get()) PointAt(proxy, &kDead);  // before its flag goes
  slot.object = nullptr;
  slot.alive.reset();
  slot.proxy.Reset();
  // A remembered cast left here would give the slot's next object the old object's pointer.
  slot.castType = nullptr;
  slot.cast = nullptr;
  // After the largest generation comes 1, not 0, so generation 0 is never in use.
  if (++slot.generation == 0) slot.generation = 1;
  freeSlots_.push_back(index);
}

// Slots of destroyed objects and of collected proxies are freed in bulk whenever the table has doubled
// since the last sweep, so that creating and destroying many objects keeps it small.
void ProxyTable::SweepIfDue() {
  if (size() < sweepAt_) return;
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    // The slot shares ownership of the flag, so it can be read after the object is gone. Free
    // leaves the slot count unchanged, which keeps this loop valid.
    if (slot.object && (!*slot.alive || !slot.proxy.get())) Free(index);
  }
  // With 1500 slots left in use the next sweep waits for 3000; with 300 left it waits for 1024.
  sweepAt_ = std::max<std::size_t>(1024, size() * 2);
}

}  // namespace dotnet
