/*
 * Decides whether a managed delegate may be held by host code, and wraps it if so. Registration
 * fills the sets of known signatures and the table of convertors. Hold then describes the
 * delegate's class, checks the convertor where one applies, checks the signature, and returns
 * either a HeldDelegate or a refusal with its message. RefusalException turns such a refusal into
 * a managed exception object.
 */
#include "dotnet/delegates/DelegateRegistry.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

namespace dotnet {

void DelegateRegistry::RegisterMethodDelegate(std::vector<std::string> parameterTypes) {
  methods_.insert(ManagedSignature{std::move(parameterTypes), {}});
}

void DelegateRegistry::RegisterFunctionDelegate(std::vector<std::string> parameterTypes, std::string resultType) {
  functions_.insert(ManagedSignature{std::move(parameterTypes), std::move(resultType)});
}

engine::Status DelegateRegistry::RegisterDelegateConvertor(ManagedDelegateType type, ManagedSignature source) {
  // Only a type that resolves and is not a delegate is refused; a name that cannot be resolved is
  // still registered.
  if (MonoClass* klass = Resolve(type.definition); klass && !mono_class_is_delegate(klass))
    return engine::Status::Failure("not supported: " + type.definition + " is not a delegate type");
  ++convertorRegistrations_;
  Convertor& entry = convertors_[type];
  // Registering a type again replaces its entry and gives it a new number. After A, B and A again,
  // A holds 3 and B holds 2. The entry is looked up before type is moved from.
  entry = Convertor{std::move(type), std::move(source), convertorRegistrations_};
  return engine::Status::Ok();
}

MonoClass* DelegateRegistry::Resolve(const std::string& fullName) const {
  // The resolver, when set, comes first; the core library is the fallback. There "System.Action"
  // is split at its last dot into namespace "System" and name "Action", so a name without a dot
  // finds nothing.
  if (MonoClass* klass = resolver_ ? resolver_(fullName) : nullptr) return klass;
  const auto dot = fullName.rfind('.');
  if (dot == std::string::npos) return nullptr;
  return mono_class_from_name(mono_get_corlib(), fullName.substr(0, dot).c_str(), fullName.substr(dot + 1).c_str());
}

bool DelegateRegistry::IsRegistered(const ManagedSignature& signature) const {
  if (signature.isFunction()) return functions_.contains(signature);
  // A signature with neither parameters nor result needs no registration.
  return signature.parameters.empty() || methods_.contains(signature);
}

const DelegateRegistry::Convertor* DelegateRegistry::FindConvertor(const ManagedDelegateType& type) const {
  auto it = convertors_.find(type);
  return it == convertors_.end() ? nullptr : &it->second;
}

// The signature, type and native thunk are worked out once per delegate class and served from the
// cache afterwards.
const DelegateRegistry::ClassInfo& DelegateRegistry::Describe(MonoClass* klass) {
  auto it = classes_.find(klass);
  if (it != classes_.end()) return it->second;
  ClassInfo info{InvokeSignature(klass, module_), DelegateTypeOf(klass, module_),
                 mono_method_get_unmanaged_thunk(mono_get_delegate_invoke(klass))};
  return classes_.emplace(klass, std::move(info)).first->second;
}

DelegateRegistry::HoldResult DelegateRegistry::Hold(MonoObject* delegate, const ManagedDelegateType* slotType) {
  MonoClass* klass = delegate ? mono_object_get_class(delegate) : nullptr;
  if (!klass || !mono_class_is_delegate(klass)) return {nullptr, Refusal::NotADelegate, "a delegate was expected"};
  const ClassInfo& info = Describe(klass);
  const ManagedDelegateType& wanted = slotType ? *slotType : info.type;
  // A delegate held under its own generic Action or Func type needs no convertor. With a slot type
  // the table is always consulted, but a missing entry is refused only when the slot is not such a
  // generic type.
  if (!IsGenericActionOrFunction(wanted) || slotType) {
    const Convertor* convertor = FindConvertor(wanted);
    if (!convertor && !(slotType && IsGenericActionOrFunction(wanted)))
      return {nullptr, Refusal::NoConvertor, "no delegate convertor registered for " + DelegateTypeText(wanted)};
    // A convertor accepts exactly one source signature. If it was registered for a System.Int32
    // parameter, a delegate taking System.String is refused as an invalid cast.
    if (convertor && convertor->source != info.signature)
      return {nullptr, Refusal::InvalidCast,
              "invalid cast: " + DelegateTypeText(info.type) + " (" + SignatureText(info.signature) +
                  ") cannot be converted to " + DelegateTypeText(wanted) + " (" + SignatureText(convertor->source) +
                  ")"};
  }
  // A matching convertor is not enough: the delegate's own signature must be registered too.
  if (!IsRegistered(info.signature))
    return {nullptr, Refusal::UnregisteredSignature,
            "no delegate signature registered for " + SignatureText(info.signature)};
  return {std::make_unique<HeldDelegate>(delegate, info.thunk, info.signature), Refusal::None, {}};
}

}  // namespace dotnet

namespace dotnet {

MonoObject* DelegateRegistry::RefusalException(const HoldResult& result) {
  // A failed cast has its own exception type; the other refusals share ArgumentException and
  // differ in their message.
  const char* type = result.refusal == Refusal::InvalidCast ? "InvalidCastException" : "ArgumentException";
  return reinterpret_cast<MonoObject*>(
      mono_exception_from_name_msg(mono_get_corlib(), "System", type, result.error.c_str()));
}

}  // namespace dotnet
