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
  std::string error;
  auto callable = ManagedCallable<S>::Bind(std::move(held.held), error);
  if (!callable) throw HostError(error);
  return callable;
}

// The module delegate a slot holds; null when the slot is empty or holds a native callback.
template <class S, class Slot>
MonoObject* HeldDelegateOf(const Slot& slot) {
  const auto* callable = slot.template target<ManagedCallable<S>>();
  return callable && callable->held() ? callable->held()->target() : nullptr;
}

}  // namespace dotnet
