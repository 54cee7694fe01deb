/*
 * Turns a held managed delegate into a typed C++ function object. Bind compares the delegate's
 * recorded signature with R(Args...) by managed type name, and only a match yields a filled
 * callable. A call converts each argument with ThunkValue::In, jumps through the delegate's native
 * entry, checks the exception slot and converts the result with ThunkValue::Out. The casts to a
 * function pointer are unchecked, so they rely on Bind having matched the types first.
 */
#pragma once
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "dotnet/delegates/HeldDelegate.h"
#include "dotnet/interop/ManagedCallError.h"
#include "engine/core/Expected.h"

namespace dotnet {

// How a C++ value crosses into a delegate's native entry and back, and which managed type it stands for.
template <class T>
struct ThunkValue;

template <>
struct ThunkValue<bool> {
  using Native = MonoBoolean;
  static constexpr const char* managed = "System.Boolean";
  static Native In(bool v) { return v ? 1 : 0; }
  static bool Out(Native v) { return v != 0; }
};

// For types whose C++ and native forms are the same, so both directions pass the value through.
// The name is a template argument, which cannot be a string literal; hence the named arrays below.
template <class N, const char* Name>
struct PlainThunkValue {
  using Native = N;
  static constexpr const char* managed = Name;
  static Native In(N v) { return v; }
  static N Out(Native v) { return v; }
};

inline constexpr char kInt32[] = "System.Int32";
inline constexpr char kUInt32[] = "System.UInt32";
inline constexpr char kInt64[] = "System.Int64";
inline constexpr char kSingle[] = "System.Single";
inline constexpr char kDouble[] = "System.Double";
template <>
struct ThunkValue<std::int32_t> : PlainThunkValue<std::int32_t, kInt32> {};
template <>
struct ThunkValue<std::uint32_t> : PlainThunkValue<std::uint32_t, kUInt32> {};
template <>
struct ThunkValue<std::int64_t> : PlainThunkValue<std::int64_t, kInt64> {};
template <>
struct ThunkValue<float> : PlainThunkValue<float, kSingle> {};
template <>
struct ThunkValue<double> : PlainThunkValue<double, kDouble> {};

template <>
struct ThunkValue<std::string> {
  using Native = MonoString*;
  static constexpr const char* managed = "System.String";
  // Each call creates a new managed string in the current domain. Out copies the text back, and a
  // null string becomes an empty one.
  static Native In(const std::string& v) { return mono_string_new_len(mono_domain_get(), v.data(), v.size()); }
  static std::string Out(Native v) { return ToUtf8(reinterpret_cast<MonoObject*>(v)); }
};

// Any reference type: the object itself.
template <>
struct ThunkValue<MonoObject*> {
  using Native = MonoObject*;
  // There is no single name to compare with, so MatchesManaged must branch before it would read
  // this null.
  static constexpr const char* managed = nullptr;
  static Native In(MonoObject* v) { return v; }
  static MonoObject* Out(Native v) { return v; }
};

template <class T>
bool MatchesManaged(const std::string& name) {
  // "<module object>" and names outside System pass, as do System.Object and System.String.
  // "System.Int32" is refused, because its native argument is a number and not an object pointer.
  if constexpr (std::is_same_v<T, MonoObject*>)
    return name.rfind("System.", 0) != 0 || name == "System.Object" || name == "System.String";
  else
    return name == ThunkValue<T>::managed;
}

template <class Signature>
class ManagedCallable;

// A held module delegate called from C++ as R(Args...). Copies share the one GC handle, which goes when
// the last copy does. A managed exception from the delegate is thrown as ManagedCallError.
template <class R, class... Args>
class ManagedCallable<R(Args...)> {
 public:
  ManagedCallable() = default;

  // Fails when there is no delegate or its signature is not R(Args...).
  static engine::Expected<ManagedCallable> Bind(std::unique_ptr<HeldDelegate> held) {
    using Result = engine::Expected<ManagedCallable>;
    if (!held) return Result::Failure("no delegate");
    if (!Fits(held->signature()))
      return Result::Failure("the delegate " + SignatureText(held->signature()) + " does not fit this slot");
    ManagedCallable callable;
    callable.held_ = std::move(held);
    return callable;
  }

  explicit operator bool() const { return static_cast<bool>(held_); }
  const HeldDelegate* held() const { return held_.get(); }

  // An empty callable has no held_ to read, so test operator bool first. The thunk takes the
  // delegate, the converted arguments and, last, the address that receives a managed exception.
  R operator()(std::decay_t<Args>... args) const {
    MonoObject* exception = nullptr;
    if constexpr (std::is_void_v<R>) {
      using Thunk = void (*)(MonoObject*, typename ThunkValue<std::decay_t<Args>>::Native..., MonoObject**);
      reinterpret_cast<Thunk>(held_->thunk())(held_->target(), ThunkValue<std::decay_t<Args>>::In(args)..., &exception);
      ManagedCallError::ThrowIfSet(exception);
    } else {
      using Thunk = typename ThunkValue<R>::Native (*)(MonoObject*, typename ThunkValue<std::decay_t<Args>>::Native...,
                                                       MonoObject**);
      auto result = reinterpret_cast<Thunk>(held_->thunk())(held_->target(),
                                                            ThunkValue<std::decay_t<Args>>::In(args)..., &exception);
      // Checked before the conversion, since the result means nothing when the delegate threw.
      ManagedCallError::ThrowIfSet(exception);
      return ThunkValue<R>::Out(result);
    }
  }

 private:
  static bool Fits(const ManagedSignature& s) {
    // Must come first: the fold below indexes s.parameters once per Args without a bounds check.
    if (s.parameters.size() != sizeof...(Args)) return false;
    std::size_t i = 0;
    // The && fold runs left to right, so i++ pairs each C++ type with its parameter. With no Args
    // it is true.
    bool parametersFit = (MatchesManaged<std::decay_t<Args>>(s.parameters[i++]) && ...);
    if constexpr (std::is_void_v<R>)
      return parametersFit && !s.isFunction();
    else
      return parametersFit && s.isFunction() && MatchesManaged<R>(s.result);
  }

  std::shared_ptr<HeldDelegate> held_;
};

}  // namespace dotnet
