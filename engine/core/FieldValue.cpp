/*
 * Turns JSON into object references, component references and float vectors. A component reference
 * first resolves its object through ResolveReference, then picks among that object's components.
 * Reference failures are reported to the context and yield null, while ReadFloats just returns
 * false and leaves the message to its caller.
 */
#include "engine/core/FieldValue.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"

namespace engine::detail {

SceneObject* ResolveReference(const nlohmann::json& value, const FieldContext& ctx) {
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
    ctx.Problem("expected {\"ref\": \"path\"}");
    return nullptr;
  }
  std::string path = value["ref"].get<std::string>();
  SceneObject* object = ctx.ResolveObject(path);
  if (!object) ctx.Problem("no object at \"" + path + "\"");
  return object;
}

Component* ResolveComponentReference(const nlohmann::json& value, const FieldContext& ctx,
                                     bool (*isWanted)(const Component&), Component* (*pick)(SceneObject&)) {
  SceneObject* object = ResolveReference(value, ctx);
  if (!object) return nullptr;
  Component* found = nullptr;
  if (value.contains("component")) {
    if (!value["component"].is_string()) {
      ctx.Problem("expected a component type name in \"component\"");
      return nullptr;
    }
    const ComponentType* type = ctx.FindType(value["component"].get<std::string>());
    if (!type) {
      ctx.Problem("unknown component type in reference");
      return nullptr;
    }
    // The first component in list order that passes both tests wins; isWanted passes over one of
    // the named type that the field itself cannot hold.
    for (const auto& c : object->components())
      if (type->isInstance(*c) && isWanted(*c)) {
        found = c.get();
        break;
      }
  } else {
    found = pick(*object);
  }
  if (!found) ctx.Problem("no matching component on \"" + object->name() + "\"");
  return found;
}

bool ReadFloats(const nlohmann::json& v, std::size_t minSize, std::size_t maxSize, float* out) {
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
  // Four slots, so maxSize must not exceed 4. Reading here first leaves `out` untouched when a
  // later element is bad.
  float read[4];
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::optional<float> number = NumberAs<float>(v[i]);
    if (!number) return false;
    read[i] = *number;
  }
  // Copies only what the array held: [1, 0, 0] read as a color keeps the caller's alpha of 1.
  std::copy(read, read + v.size(), out);
  return true;
}

}  // namespace engine::detail
