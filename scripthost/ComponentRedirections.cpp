/*
 * Answers the managed calls that add and look up components and that start or stop routines.
 * ComponentCall receives an index into kHostMethods and prefers the redirection registered in the
 * current domain; Register installs ones that lead to Run with `redirected` true. Without a
 * redirection Run gets false, and then module classes have no special treatment and adaptors are
 * passed over in lookups. Receivers arrive as ids that HostSelf resolves, and the entry points do
 * their work inside GuardHostCall, which is given the caller's `failed` flag.
 */
#include "scripthost/ComponentRedirections.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <iterator>
#include <vector>

#include "dotnet/GcHandle.h"
#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "dotnet/adapters/ModuleRoutine.h"
#include "engine/core/Engine.h"
#include "scripthost/ComponentAdapter.h"

namespace scripthost {
namespace {
using dotnet::HostError;
using dotnet::ScriptDomain;
using Adaptor = ComponentAdapter::Adaptor;

// The values index kHostMethods and arrive from managed code as plain integers, so their order
// must agree with that table and with the caller. kWhichCount has to stay last, since it bounds
// both the check in ComponentCall and the loop in Register.
enum Which {
  AddOfClass,
  AddOfType,
  GetOnObject,
  GetOnComponent,
  GetAllOnObject,
  GetAllOnComponent,
  NameOnObject,
  NameOnComponent,
  kWhichCount
};

MonoClass* ClassOf(MonoObject* typeObject) {
  if (!typeObject) throw HostError("The type is null");
  return mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(typeObject)));
}

// A component receiver stands for the scene object it sits on, so the lookups below need only one
// form.
engine::SceneObject& ReceiverObject(std::int64_t receiver, bool onComponent) {
  if (onComponent) return dotnet::HostSelf<engine::Component>(receiver, "Engine.Component").sceneObject();
  return dotnet::HostSelf<engine::SceneObject>(receiver, "Engine.SceneObject");
}

// The first ancestor of a module class that the host defines.
MonoClass* FirstHostBase(ScriptDomain& domain, MonoClass* type) {
  while (type && domain.IsModuleClass(type)) type = mono_class_get_parent(type);
  // A class that is not a module class comes back unchanged; null means the chain ended without a
  // host class.
  return type;
}

// Builds the pair of module object and adaptor in a fixed order: allocate, attach without
// activating, link, construct, then wake. Each step relies on the one before, and a failure after
// attaching destroys the adaptor, if it still exists, before the error is thrown.
MonoObject* AddModuleComponent(ScriptDomain& domain, engine::SceneObject& object, MonoClass* type) {
  MonoClass* hostBase = FirstHostBase(domain, type);
  std::string baseName = ScriptDomain::FullName(hostBase);
  if (baseName != "Engine.ScriptComponent") {
    // Only the scripted component base has a component adaptor in this shell; any other adapted base
    // has no component to add.
    if (const auto* adaptor = domain.registries().FindAdaptor(baseName))
      engine::log::Error(std::string(adaptor->AdaptorType()) + "不包含Awake方法，无法激活，已跳过");
    else
      engine::log::Error(baseName + ", need to generate adapter");
    // An unsupported base is logged and answered with null instead of a HostError, so the calling
    // module code carries on.
    return nullptr;
  }
  ScriptDomain::Scope scope(domain);
  // mono_object_new only allocates; the constructor is called further down, once the link exists.
  MonoObject* instance = mono_object_new(domain.monoDomain(), type);
  // Until Link binds the object, native code is its only holder, so the handle keeps the collector
  // from taking it.
  dotnet::GcHandle keep = dotnet::GcHandle::Strong(instance);
  auto owned = std::make_unique<Adaptor>(domain);
  Adaptor& adaptor = *owned;
  // Activation is held back because Adaptor::OnCreate returns at once while the adaptor has no
  // slot, and Link is what assigns the slot.
  object.AttachComponent(std::move(owned), /*activate=*/false);
  dotnet::ManagedError error;
  if (!adaptor.Link(instance, &error)) {
    engine::Destroy(adaptor);
    throw HostError(error.Text());
  }
  // The constructor runs before the awake step, with the component already linked. It may destroy
  // the object (and so free the adaptor): then there is nothing left to wake.
  const engine::ObjectRef<Adaptor> alive(&adaptor);
  // Only a constructor without parameters is looked for; a class that has none is woken without a
  // constructor call.
  if (MonoMethod* constructor = ScriptDomain::FindMethod(type, ".ctor", 0)) {
    domain.Call(constructor, instance, nullptr, &error);
    if (!error.type.empty()) {
      if (alive) engine::Destroy(adaptor);
      throw HostError(error.type + ": " + error.message);
    }
  }
  if (alive) adaptor.RunCreateAndEnable();
  return instance;
}

// The engine's type table is searched by the class name without its namespace, so
// "Engine.Component" is looked up as "Component". A type that is known but has no create function
// is refused like an unknown one.
MonoObject* AddHostComponent(ScriptDomain& domain, engine::SceneObject& object, MonoClass* type) {
  const engine::ComponentType* hostType = engine::Engine::Current().componentTypes().Find(mono_class_get_name(type));
  if (!hostType || !hostType->create)
    throw HostError(ScriptDomain::FullName(type) + " is not a component type the engine can add");
  engine::Component& added = object.AttachComponent(hostType->create(), true);
  return domain.proxies().ProxyFor(&added, type);
}

MonoObject* Add(ScriptDomain& domain, std::int64_t receiver, MonoObject* typeObject, bool redirected) {
  engine::SceneObject& object = ReceiverObject(receiver, false);
  MonoClass* type = ClassOf(typeObject);
  if (redirected && domain.IsModuleClass(type)) return AddModuleComponent(domain, object, type);
  return AddHostComponent(domain, object, type);
}

// The components of the object that are of `type`: module objects for a module class, else proxies.
std::vector<MonoObject*> ComponentsOf(ScriptDomain& domain, engine::SceneObject& object, MonoClass* type,
                                      bool redirected, bool firstOnly) {
  std::vector<MonoObject*> found;
  // For a module class, host components are passed over before a proxy is requested for them. For
  // a host class both kinds are examined, so a request for a base type can also return module
  // objects.
  bool moduleClass = redirected && domain.IsModuleClass(type);
  for (const auto& component : object.components()) {
    if (component->IsDestroyed() || component->destroyPending()) continue;
    MonoObject* managed = nullptr;
    if (auto* adaptor = dynamic_cast<Adaptor*>(component.get()))
      managed = redirected ? adaptor->instance() : nullptr;
    else if (!moduleClass)
      managed = domain.proxies().ProxyFor(component.get(), "Engine.Component");
    // The instance test accepts derived classes too, and a null `managed` covers adaptors met
    // without redirection or whose module object is gone.
    if (managed && mono_object_isinst(managed, type)) {
      found.push_back(managed);
      if (firstOnly) break;
    }
  }
  return found;
}

MonoObject* Get(ScriptDomain& domain, std::int64_t receiver, MonoObject* typeObject, bool all, bool onComponent,
                bool redirected) {
  engine::SceneObject& object = ReceiverObject(receiver, onComponent);
  MonoClass* type = ClassOf(typeObject);
  auto found = ComponentsOf(domain, object, type, redirected, !all);
  if (!all) return found.empty() ? nullptr : found.front();
  // With no match the caller gets an empty array, not null, and its element type is the requested
  // class.
  MonoArray* array = mono_array_new(domain.monoDomain(), type, found.size());
  // mono_array_setref stores through the collector's write barrier, which a plain pointer write
  // would miss.
  for (std::size_t i = 0; i < found.size(); ++i) mono_array_setref(array, i, found[i]);
  return reinterpret_cast<MonoObject*>(array);
}

MonoObject* GetByName(ScriptDomain& domain, std::int64_t receiver, MonoObject* nameObject, bool onComponent,
                      bool redirected) {
  engine::SceneObject& object = ReceiverObject(receiver, onComponent);
  std::string name = dotnet::ToUtf8(reinterpret_cast<MonoString*>(nameObject));
  if (const engine::ComponentType* hostType = engine::Engine::Current().componentTypes().Find(name))
    for (const auto& component : object.components())
      if (!component->IsDestroyed() && hostType->isInstance(*component))
        return domain.proxies().ProxyFor(component.get(), "Engine.Component");
  // This point is also reached when the engine knows the name but the object has no such
  // component, so module classes are still tried.
  if (!redirected) return nullptr;
  // The name is compared with the end of the full name, which lets it omit the namespace: "Card"
  // (4) against "Game.Card" (9) compares from position 5. The length test comes first because the
  // unsigned subtraction would wrap for a shorter full name.
  for (const auto& [fullName, type] : domain.LoadedTypes())
    if (fullName.size() >= name.size() && fullName.compare(fullName.size() - name.size(), name.size(), name) == 0) {
      auto found = ComponentsOf(domain, object, type, true, true);
      return found.empty() ? nullptr : found.front();
    }
  return nullptr;
}

MonoObject* Run(Which which, ScriptDomain& domain, std::int64_t receiver, MonoObject* argument, bool redirected) {
  switch (which) {
    case AddOfClass:
    case AddOfType:
      return Add(domain, receiver, argument, redirected);
    case GetOnObject:
    case GetOnComponent:
      return Get(domain, receiver, argument, false, which == GetOnComponent, redirected);
    case GetAllOnObject:
    case GetAllOnComponent:
      return Get(domain, receiver, argument, true, which == GetAllOnComponent, redirected);
    case NameOnObject:
    case NameOnComponent:
      return GetByName(domain, receiver, argument, which == NameOnComponent, redirected);
    default:
      throw HostError("unknown component call");
  }
}

MonoObject* ComponentCall(std::int64_t receiver, MonoObject* argument, std::int32_t which, std::int32_t* failed) {
  return dotnet::GuardHostCall(failed, [&]() -> MonoObject* {
    // The range is checked before `which` is used as an array index and cast to the enum.
    if (which < 0 || which >= kWhichCount) throw HostError("unknown component call");
    ScriptDomain& domain = dotnet::CurrentDomain();
    if (const auto* redirection = domain.registries().FindRedirection(ComponentRedirections::kHostMethods[which]))
      return (*redirection)(domain, receiver, argument);
    return Run(static_cast<Which>(which), domain, receiver, argument, false);
  });
}

void StartRoutine(std::int64_t componentId, MonoObject* routine, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&] {
    auto& component = dotnet::HostSelf<engine::Component>(componentId, "Engine.Component");
    ScriptDomain& domain = dotnet::CurrentDomain();
    // The iterator adapter drives the module's iterator, one turn per resumption.
    auto iterator = std::make_shared<dotnet::IteratorAdapter::Adaptor>(routine, domain.delegates().moduleImages());
    component.StartRoutine(
        dotnet::RunModuleIterator(std::move(iterator), domain.delegates().moduleImages(), domain.LifeToken()));
  });
}

void StopAllRoutines(std::int64_t componentId, std::int32_t* failed) {
  dotnet::GuardHostCall(
      failed, [&] { dotnet::HostSelf<engine::Component>(componentId, "Engine.Component").StopAllRoutines(); });
}
}  // namespace

void ComponentRedirections::Register(ScriptDomain& domain) {
  // `which` is captured by value, since the redirections run long after the loop variable is gone.
  // Each works on the domain passed to it at the call.
  for (int which = 0; which < kWhichCount; ++which)
    domain.registries().RegisterMethodRedirection(
        kHostMethods[which], [which](ScriptDomain& d, std::int64_t receiver, MonoObject* argument) {
          return Run(static_cast<Which>(which), d, receiver, argument, true);
        });
}

void ComponentRedirections::DeclareInternalCalls() {
  // The flag is shared by the whole process, so repeated calls add the entries once, whereas
  // Register acts on the domain it is given.
  static bool declared = false;
  if (declared) return;
  declared = true;
  dotnet::InternalCalls::Add("Vesper.Interop.HostComponents::Call", reinterpret_cast<const void*>(&ComponentCall));
  dotnet::InternalCalls::Add("Vesper.Interop.HostRoutines::Start", reinterpret_cast<const void*>(&StartRoutine));
  dotnet::InternalCalls::Add("Vesper.Interop.HostRoutines::StopAll", reinterpret_cast<const void*>(&StopAllRoutines));
}

}  // namespace scripthost
