/*
 * Reads and writes a module exception from host code through one CrossBindingMethod per member.
 * Each public method packs its arguments, if it has any, and goes through Forward, which picks the
 * module override or the host implementation.
 */
#include "dotnet/adapters/ExceptionAdapter.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "dotnet/interop/ManagedCallError.h"

namespace dotnet {
namespace {
constexpr const char* kString = "System.String";
}

// Properties are bound by their accessor names, get_ and set_. An empty result type means void,
// and the type names must match the method's signature exactly, or the member counts as absent.
ExceptionAdaptor::ExceptionAdaptor(MonoObject* instance, const ModuleImages& module)
    : Adaptor(instance, module),
      getMessage_("get_Message", {}, kString, module),
      getData_("get_Data", {}, "System.Collections.IDictionary", module),
      getBaseException_("GetBaseException", {}, "System.Exception", module),
      getStackTrace_("get_StackTrace", {}, kString, module),
      getHelpLink_("get_HelpLink", {}, kString, module),
      setHelpLink_("set_HelpLink", {kString}, "", module),
      getSource_("get_Source", {}, kString, module),
      setSource_("set_Source", {kString}, "", module),
      getObjectData_(
          "GetObjectData",
          {"System.Runtime.Serialization.SerializationInfo", "System.Runtime.Serialization.StreamingContext"}, "",
          module) {}

// If a running get_Message override leads back to Message() on this adaptor, the member is marked
// as in call, so the second pass takes the host implementation instead of recursing.
MonoObject* ExceptionAdaptor::Forward(CrossBindingMethod& member, void** args) {
  MonoObject* instance = ILInstance();
  return member.ShouldInvokeBase(instance) ? member.InvokeBase(instance, args) : member.Invoke(instance, args);
}

std::string ExceptionAdaptor::Message() { return ToUtf8(Forward(getMessage_)); }
MonoObject* ExceptionAdaptor::Data() { return Forward(getData_); }
MonoObject* ExceptionAdaptor::GetBaseException() { return Forward(getBaseException_); }
std::string ExceptionAdaptor::StackTrace() { return ToUtf8(Forward(getStackTrace_)); }
std::string ExceptionAdaptor::HelpLink() { return ToUtf8(Forward(getHelpLink_)); }
std::string ExceptionAdaptor::Source() { return ToUtf8(Forward(getSource_)); }

void ExceptionAdaptor::SetHelpLink(const std::string& value) {
  // A reference-type argument is passed as the object pointer itself, not as a pointer to it.
  void* args[] = {mono_string_new(mono_domain_get(), value.c_str())};
  Forward(setHelpLink_, args);
}

void ExceptionAdaptor::SetSource(const std::string& value) {
  void* args[] = {mono_string_new(mono_domain_get(), value.c_str())};
  Forward(setSource_, args);
}

void ExceptionAdaptor::GetObjectData(MonoObject* info, void* context) {
  // The context is a value type, so its slot holds the address of the value, while info is the
  // object itself.
  void* args[] = {info, context};
  Forward(getObjectData_, args);
}

}  // namespace dotnet
