/*
 * Holds a scene's top-level objects in order and passes ownership of them in and out. Lookups walk
 * the tree depth-first, while Adopt and Release move a root between owners without destroying it.
 * DestroyAll tears roots down first and frees them after, and the destructor relies on it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
// Tests a parent before its children. A skipped object hides its whole subtree, so active children
// of an inactive parent are not found either.
SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& objects, std::string_view name,
                    bool includeInactive) {
  for (const auto& o : objects) {
    if (o->destroyPending()) continue;
    if (!includeInactive && !o->activeSelf()) continue;
    if (o->name() == name) return o.get();
    if (SceneObject* found = FindIn(o->children(), name, includeInactive)) return found;
  }
  return nullptr;
}
}  // namespace

Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateObject(std::string name) {
  if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChange();
  auto object = std::make_unique<SceneObject>(std::move(name), *this);
  SceneObject& ref = *object;
  roots_.push_back(std::move(object));
  return ref;
}

SceneObject* Scene::Find(std::string_view name, bool includeInactive) const {
  return FindIn(roots_, name, includeInactive);
}

void Scene::Adopt(std::unique_ptr<SceneObject> root, int index) {
  if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChange();
  // An index equal to the size is still a valid insert position: with 3 roots, 3 inserts at the
  // end, while 4 or -1 appends.
  if (index < 0 || index > static_cast<int>(roots_.size()))
    roots_.push_back(std::move(root));
  else
    roots_.insert(roots_.begin() + index, std::move(root));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

int Scene::IndexOf(const SceneObject& root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == &root) return static_cast<int>(i);
  return -1;
}

void Scene::DestroyAll() {
  for (auto& root : roots_) root->TearDown();
  roots_.clear();
}

}  // namespace engine
