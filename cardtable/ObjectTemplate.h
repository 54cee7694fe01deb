#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/EngineObject.h"
#include "engine/core/FieldValue.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace cardtable {

// What the card table instantiates objects from: a built-in template resource, or an object of a scene
// that serves as the model (copied from its scene-file description). Empty when neither is set.
struct ObjectTemplate {
  std::shared_ptr<engine::SceneObjectTemplate> asset;
  engine::ObjectRef<engine::SceneObject> object;

  explicit operator bool() const { return (asset && !asset->IsDestroyed()) || object; }
  // A new object under `parent` (in `parent`'s scene), or at the top of `scene` without one; null when
  // the template is empty or cannot be built.
  engine::SceneObject* Instantiate(engine::Scene& scene, engine::SceneObject* parent) const;
};

}  // namespace cardtable

// In scene files: {"builtin": "Prefab/Name"} for a built-in template, {"ref": "path"} for an object.
template <>
struct engine::FieldValue<cardtable::ObjectTemplate> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, cardtable::ObjectTemplate& out);
};
