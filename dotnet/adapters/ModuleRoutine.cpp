/*
 * Turns a module iterator into an engine coroutine. Each turn, NextWait advances the iterator and
 * translates the yielded object into a wait or a child iterator, and RunModuleIterator then awaits
 * whichever it got. Yielded objects are recognised by the members they have, not by their class.
 */
#include "dotnet/adapters/ModuleRoutine.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <optional>

#include "dotnet/GcHandle.h"
#include "dotnet/ManagedError.h"
#include "dotnet/ScriptLogHandler.h"
#include "dotnet/interop/ManagedCallError.h"

namespace dotnet {
namespace {

// A member of the yielded object read as a value of the given element type, field or property.
template <class T>
std::optional<T> ReadMember(MonoObject* object, const char* name, int elementType) {
  // Starts at the object's own class and moves to its bases; on each class a field comes before a
  // property.
  for (MonoClass* k = mono_object_get_class(object); k; k = mono_class_get_parent(k)) {
    if (MonoClassField* field = mono_class_get_field_from_name(k, name)) {
      // The first member with the name decides, even when its type is wrong. An int "seconds" on a
      // derived class hides a float one on its base, and the object is then tested for the other
      // forms.
      if (mono_type_get_type(mono_field_get_type(field)) != elementType) return std::nullopt;
      T value{};
      mono_field_get_value(object, field, &value);
      return value;
    }
    if (MonoProperty* property = mono_class_get_property_from_name(k, name)) {
      MonoMethod* getter = mono_property_get_get_method(property);
      if (!getter || mono_type_get_type(mono_signature_get_return_type(mono_method_signature(getter))) != elementType)
        return std::nullopt;
      MonoObject* error = nullptr;
      MonoObject* boxed = mono_runtime_invoke(getter, object, nullptr, &error);
      ManagedCallError::ThrowIfSet(error);
      return *static_cast<T*>(mono_object_unbox(boxed));
    }
  }
  return std::nullopt;
}

std::optional<bool> ReadDone(MonoObject* object) {
  if (auto done = ReadMember<MonoBoolean>(object, "isDone", MONO_TYPE_BOOLEAN)) return *done != 0;
  if (auto done = ReadMember<MonoBoolean>(object, "IsDone", MONO_TYPE_BOOLEAN)) return *done != 0;
  return std::nullopt;
}

// What the iterator asks to wait for, read from what it yielded; empty when it has ended.
std::optional<engine::Wait> NextWait(IteratorAdapter::Adaptor& iterator, const ModuleImages& module,
                                     std::shared_ptr<IteratorAdapter::Adaptor>& child) {
  if (!iterator.MoveNext()) return std::nullopt;
  MonoObject* yielded = iterator.Current();
  if (!yielded) return engine::NextFrame();
  if (auto seconds = ReadMember<float>(yielded, "seconds", MONO_TYPE_R4)) return engine::WaitSeconds(*seconds);
  // This asks whether a done flag exists, not whether it is true, so an operation that has already
  // finished takes this path too.
  if (ReadDone(yielded)) {
    // Held while waited on: the collector may move it, so it is read back through a handle.
    auto operation = std::make_shared<GcHandle>(GcHandle::Strong(yielded));
    // If the flag can no longer be read, the wait counts as over instead of lasting forever.
    return engine::WaitUntil([operation] { return ReadDone(operation->get()).value_or(true); });
  }
  MonoClass* klass = mono_object_get_class(yielded);
  if (module.Contains(klass) && mono_class_get_method_from_name(klass, "MoveNext", 0)) {
    static IteratorAdapter adapter;
    // The created adaptor is known to be an IteratorAdapter::Adaptor, which makes the downcast
    // valid; release() hands its ownership to child.
    child.reset(static_cast<IteratorAdapter::Adaptor*>(adapter.CreateCLRInstance(yielded, module).release()));
  }
  return engine::NextFrame();
}

}  // namespace

// The coroutine frame holds its own share of the iterator but only a reference to module, so
// module must outlive the routine.
engine::Routine RunModuleIterator(std::shared_ptr<IteratorAdapter::Adaptor> iterator, const ModuleImages& module,
                                  std::weak_ptr<const void> domainLife) {
  // Tested after every wait and before the next MoveNext, so no module code is run by this loop
  // once the domain has gone.
  while (!domainLife.expired()) {
    std::shared_ptr<IteratorAdapter::Adaptor> child;
    std::optional<engine::Wait> wait;
    try {
      wait = NextWait(*iterator, module, child);
    } catch (const ManagedCallError& e) {
      ScriptLogHandler::LogException(ManagedError::From(e.exception()));
      co_return;
    }
    if (!wait) co_return;
    if (child) {
      // The child catches and logs its own module exceptions, so the parent goes on with its next
      // MoveNext after a failed child. The next-frame wait returned along with the child is
      // dropped.
      co_await RunModuleIterator(std::move(child), module, domainLife);
      continue;
    }
    co_await std::move(*wait);
  }
}

}  // namespace dotnet
