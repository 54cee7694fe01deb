#pragma once
#include <functional>
#include <string>

#include "dotnet/HostCall.h"
#include "dotnet/delegates/ManagedCallable.h"

// Module delegates in native callback slots (std::function members of host objects).
namespace dotnet {

// The module's delegate as a native callable of signature S, for a slot of the host; an empty callable
// for null. A delegate the registry refuses is a HostError carrying the refusal.
template <class S>
std::function<S> HoldDelegate(MonoObject* delegate) {
  if (!delegate) return {};
  auto held = CurrentDomain().delegates().Hold(delegate);
  if (!held.held) throw HostError(held.error);
  auto callable = ManagedCallable<S>::Bind(std::move(held.held));
  if (!callable) throw HostError(callable.error());
  return std::move(*callable);
}

// The module delegate a slot holds; null when the slot is empty or holds a native callback.
template <class S, class Slot>
MonoObject* HeldDelegateOf(const Slot& slot) {
  const auto* callable = slot.template target<ManagedCallable<S>>();
  return callable && callable->held() ? callable->held()->target() : nullptr;
}
// A getter that finds the module's delegate itself.
template <class S>
MonoObject* HeldDelegateOf(MonoObject* delegate) {
  return delegate;
}


// A module action over an enum's 32-bit value (the delegate tables register no enum signatures) in a
// native slot that takes the enum itself.
template <class Enum>
struct EnumArgumentCallable {
  ManagedCallable<void(std::int32_t)> call;
  void operator()(Enum value) const { call(static_cast<std::int32_t>(value)); }
};

// The slot's callable for a held action of (int); empty for an empty one.
template <class Enum>
std::function<void(Enum)> EnumSlot(const std::function<void(std::int32_t)>& held) {
  const auto* callable = held.template target<ManagedCallable<void(std::int32_t)>>();
  if (!callable) return {};
  return EnumArgumentCallable<Enum>{*callable};
}

// The module's action of (int) in such a slot; null when the slot is empty or holds a native callback.
template <class Enum>
MonoObject* HeldEnumDelegateOf(const std::function<void(Enum)>& slot) {
  const auto* callable = slot.template target<EnumArgumentCallable<Enum>>();
  return callable && callable->call.held() ? callable->call.held()->target() : nullptr;
}

}  // namespace dotnet
