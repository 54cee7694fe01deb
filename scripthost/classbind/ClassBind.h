#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "scripthost/classbind/ClassData.h"

namespace scripthost {

// Names module classes that should live on this scene object as components, with their initial field
// values; `ClassBindMgr` runs the three phases over every binder. The binder removes itself once its
// entries have been activated.
class ClassBind : public engine::Component {
 public:
  std::vector<ClassData> scriptsToBind;

  static void Describe(engine::ComponentTypeBuilder<ClassBind>& type);

  // Creates the module object and its adaptor component; a class the runtime does not have is logged
  // and skipped.
  void AddClass(ClassData& data);
  // Applies the authored values; a member, object or value that cannot be used is logged and skipped.
  void SetVal(ClassData& data);
  // Enables the adaptor and calls the module's awake, then removes this binder.
  void Active(ClassData& data);

  void BindSelf();
  void Remove();

 private:
  engine::Expected<BoundValue> Convert(const ClassField& field, const ClassMember& member);
  engine::SceneObject* ResolveObject(const ClassField& field) const;
};

}  // namespace scripthost
