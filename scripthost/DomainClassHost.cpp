/*
 * Creates, looks up and fills managed objects of module classes through the mono runtime, for
 * binding code that holds them as opaque handles. FindClass and FindMember turn names into
 * handles, AddInstance builds an object behind an adaptor component, Assign converts a value with
 * ToStorage and writes it, and the awake step is left to CallAwake. A ModuleClass handle is a
 * MonoClass pointer; a ClassMember handle points to a Member kept in a static list. Apart from
 * FindClass, the code that uses the current domain does so without a null check, so a domain must
 * be current by then.
 */
#include "scripthost/DomainClassHost.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "dotnet/HostCall.h"
#include "dotnet/ScriptDomain.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/HostObjectsGlue.h"

namespace scripthost {
namespace {

using Kind = MemberType::Kind;
using Adaptor = ComponentAdapter::Adaptor;

// A member of a module class: the field or property it names, at most one of them set.
struct Member {
  // Assign tests the field first; when it is null, the property is the one to set.
  MonoClassField* field = nullptr;
  MonoProperty* property = nullptr;
};

// Valid for members that came from FindMember, whose handle is the address of a Member.
Member& MemberOf(const ClassMember& member) { return *reinterpret_cast<Member*>(member.handle); }

dotnet::ScriptDomain* Domain() { return dotnet::ScriptDomain::Current(); }

MonoClass* ClassOf(const ModuleClass& cls) { return reinterpret_cast<MonoClass*>(cls.handle); }

// Also false when the host type cannot be found, so a missing base reads as "not derived".
bool Derives(MonoClass* type, const char* hostBase) {
  MonoClass* base = Domain()->FindType(hostBase);
  return base && mono_class_is_subclass_of(type, base, false);
}

// Classifies by the runtime's element type, and by class where that is too coarse. What no case
// claims, such as arrays and enums, keeps Kind::Other with its full type name, which ToStorage
// still uses for object values and for its messages.
MemberType TypeOf(MonoType* type) {
  MonoClass* klass = mono_class_from_mono_type(type);
  MemberType result{Kind::Other, dotnet::ScriptDomain::FullName(klass)};
  switch (mono_type_get_type(type)) {
    case MONO_TYPE_I1:
      result.kind = Kind::SByte;
      break;
    case MONO_TYPE_U1:
      result.kind = Kind::Byte;
      break;
    case MONO_TYPE_I2:
      result.kind = Kind::Short;
      break;
    case MONO_TYPE_U2:
      result.kind = Kind::UShort;
      break;
    case MONO_TYPE_I4:
      result.kind = Kind::Int;
      break;
    case MONO_TYPE_U4:
      result.kind = Kind::UInt;
      break;
    case MONO_TYPE_I8:
      result.kind = Kind::Long;
      break;
    case MONO_TYPE_U8:
      result.kind = Kind::ULong;
      break;
    case MONO_TYPE_R4:
      result.kind = Kind::Float;
      break;
    case MONO_TYPE_R8:
      result.kind = Kind::Double;
      break;
    case MONO_TYPE_STRING:
      result.kind = Kind::String;
      break;
    case MONO_TYPE_BOOLEAN:
      result.kind = Kind::Bool;
      break;
    // Decimal has no element type of its own and arrives as a general value type, so its full name
    // tells it apart.
    case MONO_TYPE_VALUETYPE:
      if (result.typeName == "System.Decimal") result.kind = Kind::Decimal;
      break;
    case MONO_TYPE_CLASS:
      // The order matters: a module class may also derive from Engine.Component and would pass
      // that later test, so it is claimed first. The name comparisons below admit the base types
      // themselves.
      if (Domain()->IsModuleClass(klass))
        result.kind = Kind::ModuleClass;
      else if (Derives(klass, "Engine.SceneObject") || result.typeName == "Engine.SceneObject")
        result.kind = Kind::SceneObject;
      else if (Derives(klass, "Engine.Component") || result.typeName == "Engine.Component")
        result.kind = Kind::HostComponent;
      else if (Derives(klass, "Engine.EngineObject") || result.typeName == "Engine.EngineObject")
        result.kind = Kind::Asset;
      break;
    default:
      break;
  }
  return result;
}

// The value in the member's own storage: `buffer` holds value types, `object` reference types.
struct Storage {
  // Sized for the largest value stored here, the 16 bytes of a System.Decimal; narrower numbers
  // fill the front.
  alignas(16) unsigned char buffer[16] = {};
  MonoObject* object = nullptr;
  bool isReference = false;
  // Mono takes the address of the data for a value type but the object pointer itself for a
  // reference type, in field writes and setter arguments alike. For value types the result points
  // into this Storage, which must therefore outlive the call.
  void* Pointer() { return isReference ? static_cast<void*>(object) : static_cast<void*>(buffer); }
};

// Copies exactly sizeof(T) bytes, so callers cast to the member's own width first.
template <class T>
void Put(Storage& s, T value) {
  std::memcpy(s.buffer, &value, sizeof value);
}

// The native storage of `value` for a member of `type`, as the runtime takes it for a field or a setter.
engine::Expected<Storage> ToStorage(dotnet::ScriptDomain& domain, const MemberType& type, const BoundValue& value) {
  using Result = engine::Expected<Storage>;
  Storage out;
  if (auto* i = std::get_if<std::int64_t>(&value)) {
    // Signedness has to match: a signed 7 for a Byte member meets no case here and ends in the
    // failure at the bottom, while for a Short member it is stored as two bytes.
    switch (type.kind) {
      case Kind::SByte:
        Put(out, static_cast<std::int8_t>(*i));
        return out;
      case Kind::Short:
        Put(out, static_cast<std::int16_t>(*i));
        return out;
      case Kind::Int:
        Put(out, static_cast<std::int32_t>(*i));
        return out;
      case Kind::Long:
        Put(out, *i);
        return out;
      default:
        break;
    }
  } else if (auto* u = std::get_if<std::uint64_t>(&value)) {
    switch (type.kind) {
      case Kind::Byte:
        Put(out, static_cast<std::uint8_t>(*u));
        return out;
      case Kind::UShort:
        Put(out, static_cast<std::uint16_t>(*u));
        return out;
      case Kind::UInt:
        Put(out, static_cast<std::uint32_t>(*u));
        return out;
      case Kind::ULong:
        Put(out, *u);
        return out;
      default:
        break;
    }
  } else if (auto* d = std::get_if<double>(&value)) {
    if (type.kind == Kind::Float) {
      Put(out, static_cast<float>(*d));
      return out;
    }
    if (type.kind == Kind::Double) {
      Put(out, *d);
      return out;
    }
  } else if (auto* b = std::get_if<bool>(&value)) {
    if (type.kind == Kind::Bool) {
      Put(out, static_cast<MonoBoolean>(*b ? 1 : 0));
      return out;
    }
  } else if (auto* text = std::get_if<std::string>(&value)) {
    if (type.kind == Kind::String) {
      out.isReference = true;
      out.object = reinterpret_cast<MonoObject*>(dotnet::ToManaged(*text));
      return out;
    }
    // Decimals travel as text and are parsed by the managed Decimal.Parse. When that yields no
    // object, its error message becomes the failure; otherwise the value is copied out of the box,
    // since fields and setters take it unboxed.
    if (type.kind == Kind::Decimal) {
      MonoClass* decimal = mono_class_from_name(mono_get_corlib(), "System", "Decimal");
      void* args[] = {dotnet::ToManaged(*text)};
      dotnet::ManagedError failure;
      MonoObject* boxed = domain.Call(dotnet::ScriptDomain::FindMethod(decimal, "Parse", 1), nullptr, args, &failure);
      if (!boxed) return Result::Failure(failure.message);
      std::memcpy(out.buffer, mono_object_unbox(boxed), mono_class_value_size(decimal, nullptr));
      return out;
    }
  } else if (auto* object = std::get_if<ObjectValue>(&value)) {
    out.isReference = true;
    // A module component is represented by its own managed object, so the member receives that
    // instance and not a proxy for the adaptor.
    if (auto* adaptor = dynamic_cast<Adaptor*>(object->object))
      out.object = adaptor->instance();
    else
      out.object = domain.proxies().ProxyFor(object->object, type.typeName);
    // The kind is not consulted for objects; this instance test decides, so a base class or an
    // interface as member type works too. A null object or an unknown type name is a failure.
    MonoClass* wanted = domain.FindType(type.typeName);
    if (out.object && wanted && mono_object_isinst(out.object, wanted)) return out;
    return Result::Failure("the object does not fit " + type.typeName);
  }
  return Result::Failure("the value does not fit " + type.typeName);
}

}  // namespace

// The function-local static is constructed on the first call, so later calls publish the same
// address again.
void DomainClassHost::PublishShared() {
  static DomainClassHost shared;
  Publish(&shared);
}

// An empty ModuleClass is the answer when there is no domain, when the name is unknown, and when
// the type exists but belongs to the host.
ModuleClass DomainClassHost::FindClass(std::string_view fullName) {
  dotnet::ScriptDomain* domain = Domain();
  MonoClass* klass = domain ? domain->FindType(fullName) : nullptr;
  if (!klass || !domain->IsModuleClass(klass)) return {};
  return {std::string(fullName), reinterpret_cast<std::uintptr_t>(klass)};
}

// Leaves the new component disabled and not activated, so that members can be assigned before
// CallAwake runs. An unsuitable base class or a failed link is returned as a Failure, while an
// exception from the managed constructor is thrown as ModuleCallError.
engine::Expected<engine::Component*> DomainClassHost::AddInstance(const ModuleClass& cls,
                                                                  engine::SceneObject& owner) {
  dotnet::ScriptDomain& domain = *Domain();
  MonoClass* type = ClassOf(cls);
  if (!Derives(type, "Engine.ScriptComponent")) {
    // Climbs to the first ancestor outside the module, the type that would need an adapter. If A
    // derives from B, both in the module, and B from a host class H, the message names H.
    MonoClass* base = type;
    while (base && domain.IsModuleClass(base)) base = mono_class_get_parent(base);
    return engine::Expected<engine::Component*>::Failure(dotnet::ScriptDomain::FullName(base) +
                                                         ", need to generate adapter");
  }
  dotnet::ScriptDomain::Scope scope(domain);
  MonoObject* instance = mono_object_new(domain.monoDomain(), type);
  // Keeps the object from being collected while native code is still wiring it up.
  dotnet::GcHandle keep = dotnet::GcHandle::Strong(instance);
  auto owned = std::make_unique<Adaptor>(domain);
  Adaptor& adaptor = *owned;
  adaptor.set_enabled(false);
  owner.AttachComponent(std::move(owned), /*activate=*/false);
  dotnet::ManagedError failure;
  if (!adaptor.Link(instance, &failure)) {
    // The adaptor already belongs to the owner at this point, so it has to be destroyed through
    // the engine.
    engine::Destroy(adaptor);
    return engine::Expected<engine::Component*>::Failure(failure.Text());
  }
  // mono_object_new runs no constructor, so the scene object can be stored beforehand and is
  // readable in the constructor's body. Classes that do not declare the field are skipped.
  if (MonoClassField* field = mono_class_get_field_from_name(type, kSceneObjectField))
    mono_field_set_value(instance, field, domain.proxies().ProxyFor(&owner, "Engine.SceneObject"));
  if (MonoMethod* constructor = dotnet::ScriptDomain::FindMethod(type, ".ctor", 0)) {
    domain.Call(constructor, instance, nullptr, &failure);
    if (!failure.type.empty()) throw ModuleCallError(failure.type + ": " + failure.message);
  }
  return engine::Expected<engine::Component*>(&adaptor);
}

// An engine component that is not an adaptor gives false.
bool DomainClassHost::IsComponent(engine::Component& adaptor) {
  auto* a = dynamic_cast<Adaptor*>(&adaptor);
  return a && a->isComponent;
}

// Yields members that can be written: a field is tried before a property, and a property without a
// setter does not count. The type of a property is taken from its setter's parameter.
std::optional<ClassMember> DomainClassHost::FindMember(const ModuleClass& cls, std::string_view name) {
  static std::vector<std::unique_ptr<Member>> members;  // handles of the members found, for the run
  const std::string text(name);
  for (MonoClass* k = ClassOf(cls); k; k = mono_class_get_parent(k)) {
    Member found;
    MonoType* type = nullptr;
    if ((found.field = mono_class_get_field_from_name(k, text.c_str())))
      type = mono_field_get_type(found.field);
    else if ((found.property = mono_class_get_property_from_name(k, text.c_str())))
      if (MonoMethod* setter = mono_property_get_set_method(found.property)) {
        // The setter's one parameter: a property may have no getter.
        void* at = nullptr;
        type = mono_signature_get_params(mono_method_signature(setter), &at);
      }
    // Nothing usable from this class, for instance a property with only a getter, so the search
    // goes on from the parent.
    if (!type) continue;
    // Each Member has its own allocation, so its address, which is the handle, stays the same when
    // the vector grows.
    members.push_back(std::make_unique<Member>(found));
    return ClassMember{text, TypeOf(type), reinterpret_cast<std::uintptr_t>(members.back().get())};
  }
  return std::nullopt;
}

// The first match in component order wins. Objects of derived classes match as well, and adaptors
// that are awaiting destruction or have no managed object are passed over.
engine::Component* DomainClassHost::FindModuleComponent(engine::SceneObject& object, const MemberType& type) {
  MonoClass* wanted = Domain()->FindType(type.typeName);
  for (const auto& c : object.components())
    if (auto* adaptor = dynamic_cast<Adaptor*>(c.get()); adaptor && !adaptor->destroyPending())
      if (MonoObject* instance = adaptor->instance(); instance && wanted && mono_object_isinst(instance, wanted))
        return adaptor;
  return nullptr;
}

engine::Component* DomainClassHost::FindHostComponent(engine::SceneObject& object, const MemberType& type) {
  // The engine's component types are looked up by short name: "Engine.Component" becomes
  // "Component", and a name without a dot is used whole. An unregistered name leaves hostType
  // null, and nothing matches.
  const auto dot = type.typeName.rfind('.');
  const std::string shortName = dot == std::string::npos ? type.typeName : type.typeName.substr(dot + 1);
  const engine::ComponentType* hostType = engine::Engine::Current().componentTypes().Find(shortName);
  for (const auto& c : object.components())
    if (hostType && !c->destroyPending() && hostType->isInstance(*c)) return c.get();
  return nullptr;
}

engine::EngineObject* DomainClassHost::LoadResource(std::string_view path, const MemberType& type) {
  // Every std::exception from LoadAsset becomes a null result, so the caller cannot tell the
  // causes apart.
  try {
    return LoadAsset(std::string(path), type.typeName);
  } catch (const std::exception&) {
    return nullptr;  // not an asset type: the caller reports the field
  }
}

// The adaptor must be one made by AddInstance, because the cast to it is unchecked. A value that
// does not fit comes back as a failed Status, but an exception raised by a managed property setter
// is thrown as ModuleCallError.
engine::Status DomainClassHost::Assign(engine::Component& adaptor, const ClassMember& member,
                                       const BoundValue& value) {
  dotnet::ScriptDomain& domain = *Domain();
  MonoObject* instance = static_cast<Adaptor&>(adaptor).instance();
  if (!instance) return engine::Status::Failure("unknown error");
  engine::Expected<Storage> storage = ToStorage(domain, member.type, value);
  if (!storage) return engine::Status::Failure(storage.error());
  Member& m = MemberOf(member);
  if (m.field) {
    mono_field_set_value(instance, m.field, storage->Pointer());
    return engine::Status::Ok();
  }
  void* args[] = {storage->Pointer()};
  MonoObject* exception = nullptr;
  mono_property_set_value(m.property, instance, args, &exception);
  if (exception) {
    dotnet::ManagedError failure = dotnet::ManagedError::From(exception);
    throw ModuleCallError(failure.type + ": " + failure.message);
  }
  return engine::Status::Ok();
}

// Performs the step that AddInstance held back, so members assigned in between are already set
// when the module's awake runs.
bool DomainClassHost::CallAwake(engine::Component& adaptor) {
  // The adaptor's own awake step: the module's awake, then enable (and start with the next frame).
  adaptor.RunCreateAndEnable();
  return true;
}

}  // namespace scripthost
