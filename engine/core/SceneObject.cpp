/*
 * Implements the scene tree's nodes: ownership of children and components, activation, reparenting
 * and tear-down. Moves go through DetachFromOwner, which hands out the owning pointer, and
 * AdoptInto, which gives it to the new parent or scene. Activation changes compare the state
 * before and after, so components hear only of real changes. Lifecycle calls can run code that
 * alters the tree or frees this object, so loops around them go by index and the activating ones
 * check a life token after each call. Structural changes also notify the engine and renew geometry
 * stamps.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
void NoteChange() {
  if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChange();
}
}  // namespace

SceneObject::SceneObject(std::string name, Scene& scene) : EngineObject(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() {
  // Covers objects freed without an explicit TearDown. Components and children still exist at this
  // point, as members are destroyed after the body.
  if (!IsDestroyed()) TearDown();
}

bool SceneObject::IsDestroyedComponent(const Component& c) { return c.IsDestroyed(); }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::NoteGeometryChange() {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  // The version grows before the stamp is taken, so older results become outdated: one computed at
  // version 7 fails once the stamp is 8. Muting skips only the marks below, not the stamp.
  engine.NoteGeometryVersion();
  geometryStamp_ = engine.geometryVersion();
  if (engine.geometryMarksMuted()) return;
  geometryChanged_ = true;
  // Stops at the first ancestor already marked, because the ones above it were marked by the same
  // walk earlier.
  for (SceneObject* p = parent_; p && !p->geometryChangedBelow_; p = p->parent_) p->geometryChangedBelow_ = true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes; PropagateActivation needs the old state to tell whether
  // anything changed.
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  NoteChange();
  NoteGeometryChange();
  PropagateActivation(wasActive);
}

void SceneObject::PropagateActivation(bool wasActive) {
  bool nowActive = activeInHierarchy();
  // Switching an object on under an inactive parent ends here: it was inactive in the hierarchy
  // before and still is.
  if (nowActive == wasActive) return;
  // Index loops: lifecycle code may add components or children while we walk, or destroy this object.
  const std::weak_ptr<const void> life = LifeToken();
  for (size_t i = 0; i < components_.size(); ++i) {
    components_[i]->RunEnableChange(nowActive);
    // Once the token has expired this object is freed, and even reading components_.size() again
    // would be invalid.
    if (life.expired()) return;
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject& child = *children_[i];
    // A child switched off itself was inactive before and stays so, with its subtree. For the
    // others, the old state of this object was also theirs.
    if (child.activeSelf_) child.PropagateActivation(wasActive);
    if (life.expired()) return;
  }
}

SceneObject& SceneObject::CreateChild(std::string name) {
  NoteChange();
  auto child = std::make_unique<SceneObject>(std::move(name), *scene_);
  SceneObject& ref = *child;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return ref;
}

// Returns the owning pointer, or null when the owner does not list this object. The caller must
// keep the result, since dropping it destroys the object. scene_ stays as it was, and AdoptInto
// relies on that for a null parent.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
  NoteChange();
  if (!parent_) return scene_->Release(*this);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
  if (it == siblings.end()) return nullptr;
  auto owned = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return owned;
}

void SceneObject::SetSceneRecursive(Scene& scene) {
  scene_ = &scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void SceneObject::AdoptInto(std::unique_ptr<SceneObject> self, SceneObject* parent) {
  if (parent) {
    parent_ = parent;
    SetSceneRecursive(*parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    scene_->Adopt(std::move(self));
  }
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_) return;
  // Starting at `parent` itself also catches an attempt to make the object its own parent. A cycle
  // would leave the subtree owning itself.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      log::Error("SetParent: " + name() + " cannot become a child of its own descendant");
      return;
    }
  }
  bool wasActive = activeInHierarchy();
  auto self = DetachFromOwner();
  if (!self) return;
  AdoptInto(std::move(self), parent);
  NoteGeometryChange();
  // Runs after the move, so moving an active object under an inactive parent disables its
  // components, and moving between two active parents notifies none.
  PropagateActivation(wasActive);
}

int SceneObject::GetSiblingIndex() const {
  if (!parent_) return scene_->IndexOf(*this);
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  NoteChange();
  if (!parent_) {
    auto self = scene_->Release(*this);
    if (self) scene_->Adopt(std::move(self), index);
    return;
  }
  NoteGeometryChange();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
  if (it == siblings.end()) return;
  auto self = std::move(*it);
  siblings.erase(it);
  // The index counts positions after removal: moving A to 2 in [A, B, C] first leaves [B, C], then
  // gives [B, C, A].
  if (index < 0 || index > static_cast<int>(siblings.size()))
    siblings.push_back(std::move(self));
  else
    siblings.insert(siblings.begin() + index, std::move(self));
}

void SceneObject::SurviveSceneChanges() {
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  Scene& persistent = Engine::Current().scenes().persistentScene();
  if (root->scene_ == &persistent) return;
  // Works on the topmost ancestor, so calling this on a nested object moves the whole tree it
  // belongs to.
  auto self = root->scene_->Release(*root);
  if (!self) return;
  root->SetSceneRecursive(persistent);
  persistent.Adopt(std::move(self));
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component, bool activate) {
  NoteChange();
  Component& ref = *component;
  ref.Bind(*this);
  components_.push_back(std::move(component));
  // Cached lookups are dropped before creation code runs below, so that code can already find the
  // new component by type.
  ComponentsChanged();
  NoteGeometryChange();
  Engine::Current().RegisterComponent(ref);
  if (activate) ref.RunCreateAndEnable();
  return ref;
}

// Handles this object's components before its children's. Components added by creation code while
// the loop runs are reached too, as the size is read anew each time.
void SceneObject::ActivateComponents() {
  const std::weak_ptr<const void> life = LifeToken();
  for (size_t i = 0; i < components_.size(); ++i) {
    components_[i]->RunCreateAndEnable();
    if (life.expired()) return;
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->ActivateComponents();
    if (life.expired()) return;
  }
}

void SceneObject::TearDown() {
  // The flag stops a nested call from tear-down code. Components are disabled first, then children
  // torn down, then the components themselves, so they still exist while the children go. Nothing
  // is freed here.
  if (IsDestroyed() || tearingDown_) return;
  destroyPending_ = true;
  tearingDown_ = true;
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RunEnableChange(false);
  // Index loop: tear-down code may still add children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->TearDown();
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RunTearDown();
  MarkDestroyed();
}

void SceneObject::RemoveDestroyedComponents() {
  std::erase_if(components_, [](const auto& c) { return c->IsDestroyed(); });
  // The lookup tables hold raw pointers to the components just freed, so they must be emptied.
  ComponentsChanged();
  NoteGeometryChange();
}

}  // namespace engine
