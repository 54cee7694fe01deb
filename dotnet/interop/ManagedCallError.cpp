#include "dotnet/interop/ManagedCallError.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/utils/mono-publib.h>

namespace dotnet {
namespace {

std::string TypeNameOf(MonoObject* object) {
  MonoClass* klass = mono_object_get_class(object);
  std::string ns = mono_class_get_namespace(klass);
  return ns.empty() ? mono_class_get_name(klass) : ns + "." + mono_class_get_name(klass);
}

std::string MessageOf(MonoObject* exception) {
  MonoClass* klass = mono_object_get_class(exception);
  MonoProperty* property = nullptr;
  for (MonoClass* k = klass; k && !property; k = mono_class_get_parent(k))
    property = mono_class_get_property_from_name(k, "Message");
  if (!property) return {};
  MonoObject* error = nullptr;
  MonoObject* text = mono_property_get_value(property, exception, nullptr, &error);
  return error ? std::string("(the message could not be read)") : ToUtf8(text);
}

}  // namespace

struct ManagedCallError::Handle {
  std::uint32_t value;
  explicit Handle(MonoObject* o) : value(mono_gchandle_new(o, false)) {}
  ~Handle() { mono_gchandle_free(value); }
};

ManagedCallError::ManagedCallError(MonoObject* exception)
    : std::runtime_error(TypeNameOf(exception) + ": " + MessageOf(exception)),
      handle_(std::make_shared<Handle>(exception)),
      typeName_(TypeNameOf(exception)),
      message_(MessageOf(exception)) {}

MonoObject* ManagedCallError::exception() const { return mono_gchandle_get_target(handle_->value); }

void ManagedCallError::ThrowIfSet(MonoObject* exception) {
  if (exception) throw ManagedCallError(exception);
}

std::string ToUtf8(MonoObject* managedString) {
  if (!managedString) return {};
  char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(managedString));
  std::string text = utf8 ? utf8 : "";
  mono_free(utf8);
  return text;
}

}  // namespace dotnet
