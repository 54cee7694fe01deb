/*
 * Builds scene objects from the stored JSON document through a SceneLoader made for each call from
 * the current engine's component types and settings. Problems gather in a local list and are then
 * appended, so entries the caller already had remain.
 */
#include "engine/assets/SceneObjectTemplate.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"

namespace engine {

SceneObject* SceneObjectTemplate::Instantiate(Scene& scene, SceneObject* parent,
                                              std::vector<std::string>* problems) const {
  std::vector<std::string> found;
  if (IsDestroyed()) {
    found.push_back("template " + path() + " has been destroyed");
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return nullptr;
  }
  SceneLoader loader(Engine::Current().componentTypes(), SceneLoader::MaxNestingFrom(Engine::Current().settings()));
  SceneObject* object = loader.Instantiate(document_, scene, parent, found);
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return object;
}

}  // namespace engine
