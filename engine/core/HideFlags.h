#pragma once
#include <cstdint>

namespace engine {

// Editor and persistence flags of a scene object; the values are those the authoring tools store.
enum class HideFlags : std::int32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

}  // namespace engine
