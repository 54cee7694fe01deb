/*
 * Forwards descendant lookups and timestamp conversion to UtilsClass for the host members. A null
 * starting object or a timestamp with no date raises a HostError, whereas a child that is not
 * found comes back as null.
 */
#include "scripthost/UtilsGlue.h"

#include "common/UtilsClass.h"
#include "engine/core/SceneObject.h"

namespace scripthost {

engine::PlacementNode& Placement(engine::SceneObject* object) {
  return Required(object, "The placement node").placement();
}

engine::SceneObject* FindChild(engine::SceneObject* from, const std::string& uri, bool isLog) {
  const engine::PlacementNode* found = Vesper::UtilsClass::FindDescendant(&Placement(from), uri, isLog);
  return found ? &found->sceneObject() : nullptr;
}

std::int64_t TimestampTicks(std::int64_t value) {
  auto date = Vesper::UtilsClass::TimestampToDateTime(value);
  if (!date) throw dotnet::HostError("The timestamp " + std::to_string(value) + " is outside the calendar");
  return date->ticks;
}

}  // namespace scripthost
