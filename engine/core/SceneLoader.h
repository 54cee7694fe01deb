#pragma once
#include <cstddef>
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
//
// Documents come from bundles, so any shape is possible: a member of the wrong type or a number out of
// range is a problem line naming its JSON path (for example "objects[2].children[0].layer") and is
// skipped, the rest loads. A document nested deeper than the limit is refused as a whole before
// anything is built.
class SceneLoader {
 public:
  // Far above real content (an object level takes two levels of nesting); building, copying and
  // printing a document recurse once per level.
  static constexpr std::size_t kDefaultMaxNesting = 256;

  explicit SceneLoader(ComponentRegistry& registry, std::size_t maxNesting = kDefaultMaxNesting)
      : registry_(registry), maxNesting_(maxNesting) {}

  // The nesting limit of the build settings' "nestingLimits": {"scene": N}; the default when unset.
  static std::size_t MaxNestingFrom(const nlohmann::json& settings);

  // Whether `doc` can be loaded as a scene at all: an object with an "objects" array, nested within
  // the limit. Otherwise the reason is added to `problems`. Callers ask before unloading anything.
  bool CanLoadScene(const nlohmann::json& doc, std::vector<std::string>& problems) const;
  // Adds the scene file's objects to `scene`; false (and nothing added) when CanLoadScene fails.
  bool LoadInto(Scene& scene, const nlohmann::json& doc, std::vector<std::string>& problems);
  // Creates a template's root object (under `parent`, or at the top of `scene`); null on a template
  // without a "root" object or nested too deeply.
  SceneObject* Instantiate(const nlohmann::json& templateDoc, Scene& scene, SceneObject* parent,
                           std::vector<std::string>& problems);

 private:
  struct Pending;
  SceneObject* Build(const nlohmann::json& node, const std::string& path, Scene& scene, SceneObject* parent,
                     std::vector<Pending>& pending, std::vector<std::string>& problems);
  void AttachComponents(const nlohmann::json& node, const std::string& path, SceneObject& object,
                        std::vector<Pending>& pending, std::vector<std::string>& problems);
  void Finish(std::vector<SceneObject*>& tops, std::vector<Pending>& pending, std::vector<std::string>& problems);

  ComponentRegistry& registry_;
  std::size_t maxNesting_;
};

}  // namespace engine
