#pragma once
#include "scripthost/classbind/ModuleClassHost.h"

namespace scripthost {

// Class binding over the published script domain: module classes by full name, their objects as module
// components (the component adapter's adaptors), fields and properties set through the runtime.
// Works on whatever domain is current at each call, so one instance serves every domain of the run.
class DomainClassHost : public ModuleClassHost {
 public:
  // Publishes the one instance for class binding (idempotent).
  static void PublishShared();

  // The conventional field of module classes for their own scene object; ClassBind fills it when the
  // class declares it (module components also reach theirs through the component base).
  static constexpr const char* kSceneObjectField = "sceneObject";

  ModuleClass FindClass(std::string_view fullName) override;
  engine::Expected<engine::Component*> AddInstance(const ModuleClass& cls, engine::SceneObject& owner) override;
  bool IsComponent(engine::Component& adaptor) override;
  std::optional<ClassMember> FindMember(const ModuleClass& cls, std::string_view name) override;
  engine::Component* FindModuleComponent(engine::SceneObject& object, const MemberType& type) override;
  engine::Component* FindHostComponent(engine::SceneObject& object, const MemberType& type) override;
  engine::EngineObject* LoadResource(std::string_view path, const MemberType& type) override;
  engine::Status Assign(engine::Component& adaptor, const ClassMember& member, const BoundValue& value) override;
  bool CallAwake(engine::Component& adaptor) override;
};

}  // namespace scripthost
