/*
 * Turns a binder's authored entries into live module components in three steps, which ClassBindMgr
 * runs in order: AddClass creates the adaptor, SetVal converts and assigns the field values, and
 * Active enables the adaptor and calls its awake. Each step records its outcome in flags on the
 * entry, which later steps check and which keep a repeated pass from doing the work again. Module
 * code run by a step may destroy this object, so a weak life token is tested before the binder or
 * its entries are touched again.
 */
#include "scripthost/classbind/ClassBind.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "scripthost/classbind/ClassBindMgr.h"
#include "scripthost/classbind/ClassFieldValue.h"

namespace scripthost {
namespace {

constexpr std::string_view kThis = "${this}";

ModuleClassHost* HostOrLog(const ClassData& data) {
  ModuleClassHost* host = ModuleClassHost::Current();
  if (!host) engine::log::Error("ClassBind: no script domain to bind " + data.FullName() + " in");
  return host;
}

void FieldError(const ClassData& data, const ClassField& field, const std::string& why) {
  engine::log::Error("ClassBind: " + data.FullName() + "." + field.fieldName + ": " + why + ", skipped");
}

// The object named by a path: the part before the first "/" is a top-level object, the rest a path below it.
engine::SceneObject* FindByPath(std::string_view path) {
  // For "Canvas/Panel/Title" the root name is "Canvas" and "Panel/Title" is looked up below it.
  // Roots may share a name, so a root without that path does not end the search.
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (engine::Scene* scene : engine::Engine::Current().scenes().loaded())
    for (const auto& root : scene->roots()) {
      if (root->name() != rootName || !root->activeInHierarchy() || root->destroyPending()) continue;
      if (engine::PlacementNode* node = root->placement().Find(path.substr(slash + 1))) return &node->sceneObject();
    }
  return nullptr;
}

}  // namespace

void ClassBind::Describe(engine::ComponentTypeBuilder<ClassBind>& type) {
  type.Field("scriptsToBind", &ClassBind::scriptsToBind);
}

void ClassBind::AddClass(ClassData& data) {
  ModuleClassHost* host = HostOrLog(data);
  if (!host) return;
  ModuleClass cls = host->FindClass(data.FullName());
  if (!cls) {
    engine::log::Error("ClassBind: class " + data.FullName() + " is not in the module, skipped");
    return;
  }
  // The entry is stored inside this binder, so once the token has expired neither `data` nor any
  // member may be used.
  const std::weak_ptr<const void> life = LifeToken();
  engine::Expected<engine::Component*> adaptor = host->AddInstance(cls, sceneObject());
  if (life.expired()) return;  // the module's constructor destroyed this object
  if (!adaptor) {
    engine::log::Error(adaptor.error());
    return;
  }
  // These are set only on success; a failed entry keeps Added() false, so a later pass over this
  // binder tries it again.
  data.clrInstance_ = *adaptor;
  data.classType_ = std::move(cls);
  data.added_ = true;
}

void ClassBind::SetVal(ClassData& data) {
  engine::Component* adaptor = data.ClrInstance();
  ModuleClassHost* host = ModuleClassHost::Current();
  if (!data.Added() || !adaptor || !host) return;  // nothing to apply values to
  // Module setters may destroy this object; then the remaining values have nowhere to go.
  const std::weak_ptr<const void> life = LifeToken();
  for (const ClassField& field : data.fields) {
    if (field.fieldType == FieldType::NotSupported) continue;
    // The member is looked up first because its declared type decides how the authored text is
    // converted.
    auto member = host->FindMember(data.ClassType(), field.fieldName);
    if (!member) {
      FieldError(data, field, "no such field or property");
      continue;
    }
    engine::Expected<BoundValue> value = Convert(field, *member);
    const engine::Status assigned =
        value ? host->Assign(*adaptor, *member, *value) : engine::Status::Failure(value.error());
    // This test has to come before the error report, which reads `data` and `field`, both freed
    // with the binder.
    if (life.expired()) return;
    if (!assigned) FieldError(data, field, assigned.error());
    if (!data.ClrInstance()) return;  // the adaptor went while the object stays
  }
  // Set even when some fields were skipped, so the values count as applied and those fields are
  // not retried. The early returns above leave it false.
  data.boundData_ = true;
}

void ClassBind::Active(ClassData& data) {
  // An entry that is not to be activated keeps its adaptor without the enable and awake calls
  // here; only the binder goes.
  if (!data.activeAfter) {
    Remove();
    return;
  }
  engine::Component* adaptor = data.ClrInstance();
  ModuleClassHost* host = ModuleClassHost::Current();
  // Without an adaptor the method returns before Remove, so this entry does not take the binder
  // away.
  if (!data.Added() || !adaptor || !host) return;
  if (!data.BoundData() && !data.fields.empty())
    engine::log::Error("ClassBind: " + data.FullName() +
                       " is activated although its field values were not applied; it may meet null values");
  // The module's enable and awake may destroy this object, freeing this binder and `data`.
  const std::weak_ptr<const void> life = LifeToken();
  const std::string name = data.FullName();
  // Enabling comes before awake, and either may run module code, hence a life check after each.
  if (host->IsComponent(*adaptor)) adaptor->set_enabled(true);
  if (life.expired()) return;
  const bool awoken = host->CallAwake(*adaptor);
  if (life.expired()) return;
  if (!awoken) engine::log::Error(name + "不包含Awake方法，无法激活，已跳过");
  // Also set when no awake method was found, so that the entry is not activated a second time.
  data.activated_ = true;
  Remove();
}

void ClassBind::BindSelf() { ClassBindMgr::DoBind(*this); }

void ClassBind::Remove() {
  // Active can get here once for each entry, so a binder already waiting for destruction is left
  // alone.
  if (!destroyPending()) engine::Destroy(*this);
}

// Turns authored text into a value fitting the member's type, or a failure whose message SetVal
// logs. SetVal has already checked that a class host exists, which the component and resource
// cases rely on when they dereference it.
engine::Expected<BoundValue> ClassBind::Convert(const ClassField& field, const ClassMember& member) {
  using Kind = MemberType::Kind;
  switch (field.fieldType) {
    case FieldType::Number: {
      auto number = ParseNumberField(field.value, member.type.kind);
      if (!number) {
        return engine::Expected<BoundValue>::Failure("\"" + field.value + "\" is not a number of type " + member.type.typeName);
      }
      return BoundValue{*number};
    }
    case FieldType::String:
      return BoundValue{field.value};
    case FieldType::Bool:
      return BoundValue{ParseBoolField(field.value)};
    case FieldType::SceneObject:
    case FieldType::EngineComponent: {
      engine::SceneObject* object = ResolveObject(field);
      if (!object) {
        return engine::Expected<BoundValue>::Failure("no active scene object \"" + field.value + "\"");
      }
      if (field.fieldType == FieldType::SceneObject) {
        return BoundValue{ObjectValue{object}};
      }
      ModuleClassHost& host = *ModuleClassHost::Current();
      // Module classes and engine components are searched for by different host calls, so the
      // member's kind picks the lookup.
      engine::Component* component = member.type.kind == Kind::ModuleClass
                                         ? host.FindModuleComponent(*object, member.type)
                                         : host.FindHostComponent(*object, member.type);
      if (!component) {
        return engine::Expected<BoundValue>::Failure("no component of type " + member.type.typeName + " on " + object->name());
      }
      return BoundValue{ObjectValue{component}};
    }
    case FieldType::HotUpdateResource: {
      engine::EngineObject* asset = ModuleClassHost::Current()->LoadResource(field.value, member.type);
      if (!asset) {
        return engine::Expected<BoundValue>::Failure("the asset \"" + field.value + "\" could not be loaded as " + member.type.typeName);
      }
      return BoundValue{ObjectValue{asset}};
    }
    case FieldType::NotSupported:
      break;
  }
  return engine::Expected<BoundValue>::Failure("the field type is not supported");
}

// The first match wins: a direct object reference, then "${this}" for the binder's own object,
// then a path, then a plain name. "Canvas/Title" is therefore walked from a root, while "Title" is
// searched for by name in the scenes.
engine::SceneObject* ClassBind::ResolveObject(const ClassField& field) const {
  if (field.targetObject) return field.targetObject.get();
  if (field.value == kThis) return &sceneObject();
  if (field.value.find('/') != std::string::npos) return FindByPath(field.value);
  return engine::Engine::Current().scenes().FindObject(field.value);
}

}  // namespace scripthost
