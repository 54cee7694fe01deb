#pragma once

namespace engine {

class SceneObject;

// A new object built like `original` (from the scene-file description it was built from) under
// `parent`, or beside it at the top of its scene when `parent` is null; it takes the original's current
// activity and local placement. References inside the description resolve from the copy's root.
// Null for objects made in code, which have no description.
SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent);

}  // namespace engine
