#pragma once
#include <utility>

#include "engine/core/FieldValue.h"

namespace scripthost {

// How the authored text of a class field becomes the member's value.
enum class FieldType {
  Number = 0,             // parsed as the member's declared number type
  String = 1,             // taken unchanged
  Bool = 2,               // true when the text is "true" in any letter case
  SceneObject = 3,        // the referenced object, "${this}", or a name or path
  EngineComponent = 4,    // a component on such an object, host or module class
  HotUpdateResource = 5,  // an asset loaded by path
  NotSupported = 6,       // skipped
};

}  // namespace scripthost

template <>
struct engine::EnumNames<scripthost::FieldType> {
  static constexpr std::pair<const char*, scripthost::FieldType> values[] = {
      {"Number", scripthost::FieldType::Number},
      {"String", scripthost::FieldType::String},
      {"Bool", scripthost::FieldType::Bool},
      {"SceneObject", scripthost::FieldType::SceneObject},
      {"EngineComponent", scripthost::FieldType::EngineComponent},
      {"HotUpdateResource", scripthost::FieldType::HotUpdateResource},
      {"NotSupported", scripthost::FieldType::NotSupported},
  };
};
