#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
class Scene;
class SceneObject;

// Builds scene objects from the JSON scene and template format:
//   scene:    {"name": "...", "objects": [OBJECT, ...]}
//   template: {"name": "...", "root": OBJECT}
//   OBJECT:   {"name", "active", "layer", "hideFlags", "position", "rotation" (Euler degrees), "scale",
//              "components": [{"type": "TypeName", "enabled": true, "fields": {...}}], "children": [OBJECT]}
// Field references are {"ref": "path"} (optionally with "component": "TypeName"), with paths from the
// top of what is loaded. Objects and components are all created first, fields set next, and only then
// do the components get their creation and enabling, so references may point anywhere in the file.
class SceneLoader {
 public:
  explicit SceneLoader(ComponentRegistry& registry) : registry_(registry) {}

  // Adds the scene file's objects to `scene`. Problems are collected in `problems`; loading goes on.
  bool LoadInto(Scene& scene, const nlohmann::json& doc, std::vector<std::string>& problems);
  // Creates a template's root object (under `parent`, or at the top of `scene`); null on a malformed template.
  SceneObject* Instantiate(const nlohmann::json& templateDoc, Scene& scene, SceneObject* parent,
                           std::vector<std::string>& problems);

 private:
  struct Pending;
  SceneObject& Build(const nlohmann::json& node, Scene& scene, SceneObject* parent, std::vector<Pending>& pending,
                     std::vector<std::string>& problems);
  void Finish(std::vector<SceneObject*>& tops, std::vector<Pending>& pending, std::vector<std::string>& problems);

  ComponentRegistry& registry_;
};

}  // namespace engine
