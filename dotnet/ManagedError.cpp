/*
 * Copies a managed exception into plain native strings, so the error can be kept and printed
 * without holding the managed object. From reads the properties through the runtime, and Text
 * joins the copies.
 */
#include "dotnet/ManagedError.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "dotnet/ScriptDomain.h"

namespace dotnet {
namespace {
// A string property of the exception, read without letting a second exception escape.
std::string ReadStringProperty(MonoObject* object, const char* name) {
  // Goes from the object's own class up to its bases, so the most derived declaration is the one
  // read.
  for (MonoClass* type = mono_object_get_class(object); type; type = mono_class_get_parent(type)) {
    MonoProperty* property = mono_class_get_property_from_name(type, name);
    if (!property) continue;
    MonoObject* thrown = nullptr;
    MonoObject* value = mono_property_get_value(property, object, nullptr, &thrown);
    // A getter that throws, or a null value such as the stack trace of an exception never thrown,
    // gives empty text.
    if (thrown || !value) return {};
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(value));
    std::string text = utf8 ? utf8 : "";
    mono_free(utf8);
    return text;
  }
  return {};
}
}  // namespace

std::string ManagedError::Text() const {
  // Errors made by Native have no type and print as the bare message, without a leading colon.
  std::string text = type.empty() ? message : type + ": " + message;
  if (!stackTrace.empty()) text += "\n" + stackTrace;
  return text;
}

ManagedError ManagedError::From(MonoObject* exception) {
  ManagedError error;
  if (!exception) return error;
  error.type = ScriptDomain::FullName(mono_object_get_class(exception));
  error.message = ReadStringProperty(exception, "Message");
  error.stackTrace = ReadStringProperty(exception, "StackTrace");
  return error;
}

}  // namespace dotnet
