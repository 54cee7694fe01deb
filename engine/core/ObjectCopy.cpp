/*
 * Duplicates a scene object by running its authored description through the scene loader again,
 * then carrying live state over from the original.
 */
#include "engine/core/ObjectCopy.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"

namespace engine {

SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent) {
  const auto& doc = original.authoredDocument();
  if (!doc) return nullptr;
  std::vector<std::string> problems;
  SceneLoader loader(Engine::Current().componentTypes());
  SceneObject* copy = loader.Instantiate({{"root", *doc}}, original.scene(), parent, problems);
  // Logged before the null test, so the messages of a failed build are not lost.
  for (const auto& problem : problems) log::Warning("Copy of " + original.name() + ": " + problem);
  if (!copy) return nullptr;
  // The description holds authored values; the original may have moved since, so its live values
  // overwrite them.
  const PlacementNode& from = original.placement();
  copy->placement().set_localPosition(from.localPosition());
  copy->placement().set_localRotation(from.localRotation());
  copy->placement().set_localScale(from.localScale());
  copy->set_name(original.name());
  copy->SetActive(original.activeSelf());
  return copy;
}

}  // namespace engine
