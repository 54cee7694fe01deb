#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "scripthost/classbind/ClassField.h"
#include "scripthost/classbind/ModuleClassHost.h"

namespace scripthost {

using FieldList = std::vector<ClassField>;

// One module class to attach to a binder's scene object, with its initial values and its progress
// through the binding phases (added, values applied, activated; each happens once).
struct ClassData {
  std::string classNamespace;
  std::string className;
  bool activeAfter = true;
  FieldList fields;

  // "Namespace.Name", or the bare name without a namespace.
  std::string FullName() const { return classNamespace.empty() ? className : classNamespace + "." + className; }

  bool BoundData() const { return boundData_; }
  bool Added() const { return added_; }
  bool Activated() const { return activated_; }
  // The adaptor component that stands for the module object.
  engine::Component* ClrInstance() const { return clrInstance_.get(); }
  const ModuleClass& ClassType() const { return classType_; }

 private:
  friend class ClassBind;
  bool boundData_ = false;
  bool added_ = false;
  bool activated_ = false;
  engine::ObjectRef<engine::Component> clrInstance_;
  ModuleClass classType_;
};

}  // namespace scripthost

template <>
struct engine::FieldValue<scripthost::ClassField> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, scripthost::ClassField& out);
};

template <>
struct engine::FieldValue<scripthost::ClassData> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, scripthost::ClassData& out);
};
