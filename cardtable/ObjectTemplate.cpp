/*
 * Makes objects from either of two sources and reads that choice from scene-file JSON. A scene
 * object, when set, wins over the built-in asset.
 */
#include "cardtable/ObjectTemplate.h"

#include <string>
#include <vector>

#include "engine/assets/BuiltInResources.h"
#include "engine/core/EngineLog.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"

namespace cardtable {

engine::SceneObject* ObjectTemplate::Instantiate(engine::Scene& scene, engine::SceneObject* parent) const {
  if (engine::SceneObject* model = object.get()) return engine::InstantiateCopy(*model, parent);
  if (!asset || asset->IsDestroyed()) return nullptr;
  std::vector<std::string> problems;
  // A parent's own scene overrides the one passed in, so the new object never starts in a
  // different scene from its parent. Problems are only logged; the result is returned regardless.
  engine::SceneObject* made = asset->Instantiate(parent ? parent->scene() : scene, parent, &problems);
  for (const auto& problem : problems) engine::log::Warning(asset->path() + ": " + problem);
  return made;
}

}  // namespace cardtable

void engine::FieldValue<cardtable::ObjectTemplate>::Read(const nlohmann::json& v, const FieldContext& ctx,
                                                         cardtable::ObjectTemplate& out) {
  // Clearing first means a null value empties the template instead of keeping an earlier one.
  out = {};
  if (v.is_null()) return;
  if (v.is_object() && v.contains("builtin") && v["builtin"].is_string()) {
    out.asset = BuiltInResources::Current().LoadTemplate(v["builtin"].get<std::string>());
    if (!out.asset) ctx.Problem("no built-in template " + v["builtin"].get<std::string>());
    return;
  }
  FieldValue<ObjectRef<SceneObject>>::Read(v, ctx, out.object);
}
