#pragma once
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/core/SceneObject.h"
#include "scripthost/classbind/FieldType.h"

namespace scripthost {

// One initial value of a module class's field or property, as authored in a scene or template.
struct ClassField {
  FieldType fieldType = FieldType::String;
  std::string fieldName;
  std::string value;
  engine::ObjectRef<engine::SceneObject> targetObject;  // for object-typed fields; overrides `value`
};

}  // namespace scripthost
