#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

// A loaded scene: owns its top-level scene objects.
class Scene {
 public:
  Scene(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  SceneObject& CreateObject(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Top-level or nested object by name; only active ones unless `includeInactive`.
  SceneObject* Find(std::string_view name, bool includeInactive = false) const;

  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& root : roots_)
      if (!root->destroyPending())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Engine internals.
  void Adopt(std::unique_ptr<SceneObject> root, int index = -1);
  std::unique_ptr<SceneObject> Release(SceneObject& root);
  int IndexOf(const SceneObject& root) const;
  // Destroys every object now (scene unload).
  void DestroyAll();

 private:
  std::string name_;
  std::string path_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
