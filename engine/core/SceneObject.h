#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/HideFlags.h"
#include "engine/core/PlacementNode.h"

namespace engine {

class Component;
class Scene;

// A named node of a scene: owns its components and its children, has one placement node.
// Create one with Scene::CreateObject or SceneObject::CreateChild; destroy it with engine::Destroy.
class SceneObject : public EngineObject {
 public:
  SceneObject(std::string name, Scene& scene);
  ~SceneObject() override;

  Scene& scene() const { return *scene_; }
  PlacementNode& placement() { return placement_; }
  const PlacementNode& placement() const { return placement_; }

  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  HideFlags hideFlags() const { return hideFlags_; }
  void set_hideFlags(HideFlags flags) { hideFlags_ = flags; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  // Where the parent is kept, for readers that check it in place (PlacementNode::parentData).
  SceneObject* const* parentData() const { return &parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& CreateChild(std::string name);
  // Moves this object under `parent` (null: to the top level of its scene), last among its new siblings.
  void SetParent(SceneObject* parent);
  int GetSiblingIndex() const;
  // Index -1 (or past the end) means last.
  void SetSiblingIndex(int index);

  // Geometry marks for the UI layout. A change of this object's placement, UI rectangle, activation,
  // parent or components marks it; its ancestors learn that something below them changed (the walk up
  // stops at the first one that knows already). The root canvas's layout pass visits marked objects
  // only and clears the marks. Every change also grows the engine's geometry version, and the object
  // keeps that version as its stamp (also for the layout's own writes, which leave no mark): a result
  // computed at version V from this object and its ancestors holds while none has a stamp above V.
  void NoteGeometryChange();
  unsigned long long geometryStamp() const { return geometryStamp_; }
  // Whether no stamp at or above this object is newer than `version`.
  bool GeometryUnchangedSince(unsigned long long version) const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (o->geometryStamp_ > version) return false;
    return true;
  }
  bool geometryChanged() const { return geometryChanged_; }
  bool geometryChangedBelow() const { return geometryChangedBelow_; }
  void ClearGeometryMarks() { geometryChanged_ = geometryChangedBelow_ = false; }

  // The scene-file description this object was built from (null for objects made in code); copies of
  // the object are built from it.
  const std::shared_ptr<const nlohmann::json>& authoredDocument() const { return authored_; }
  void set_authoredDocument(std::shared_ptr<const nlohmann::json> doc) { authored_ = std::move(doc); }

  // Keeps this top-level object alive across scene changes (moves it to the engine's persistent scene).
  void SurviveSceneChanges();

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component), true);
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    const auto& matches = MatchesOf<T>();
    return matches.empty() ? nullptr : static_cast<T*>(matches.front().typed);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const ComponentMatch& match : MatchesOf<T>()) found.push_back(static_cast<T*>(match.typed));
    return found;
  }
  // A component that is a T, seen as both.
  struct ComponentMatch {
    Component* component;
    void* typed;  // the same object as a T*
  };
  // The components that are a T and not destroyed, in component order. Answers come from a per-type
  // table that any change of the components empties; the reference holds until the next lookup or
  // change, so copy what is kept across calls that may add or remove components.
  template <class T>
  const std::vector<ComponentMatch>& MatchesOf() const {
    const void* key = TypeKey<T>();
    for (const Lookup& lookup : lookups_)
      if (lookup.type == key) return lookup.matches;
    Lookup lookup{key, {}};
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyedComponent(*c))
        lookup.matches.push_back({c.get(), const_cast<void*>(static_cast<const void*>(t))});
    lookups_.push_back(std::move(lookup));
    return lookups_.back().matches;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Adds a component; with `activate` false its creation and enabling wait for ActivateComponents
  // (the scene loader sets field values in between).
  Component& AttachComponent(std::unique_ptr<Component> component, bool activate);
  // Runs the creation and enabling of every component in this subtree that has not had them yet.
  void ActivateComponents();

  // Engine internals: tear-down and freeing.
  bool destroyPending() const { return destroyPending_; }
  void MarkDestroyPending() { destroyPending_ = true; }
  bool tearingDown() const { return tearingDown_; }
  void TearDown();
  std::unique_ptr<SceneObject> DetachFromOwner();
  void RemoveDestroyedComponents();
  // A component was added, removed or destroyed: the per-type lookups start over.
  void ComponentsChanged() { lookups_.clear(); }

 private:
  // One key per type T: the address of a variable of its own.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  struct Lookup {
    const void* type;
    std::vector<ComponentMatch> matches;
  };

  friend class Scene;
  static bool IsDestroyedComponent(const Component& c);
  void PropagateActivation(bool wasActive);
  void AdoptInto(std::unique_ptr<SceneObject> self, SceneObject* parent);
  void SetSceneRecursive(Scene& scene);

  Scene* scene_;
  PlacementNode placement_{*this};
  int layer_ = 0;
  HideFlags hideFlags_ = HideFlags::None;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool tearingDown_ = false;
  bool geometryChanged_ = false;
  bool geometryChangedBelow_ = false;
  unsigned long long geometryStamp_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const nlohmann::json> authored_;
  mutable std::vector<Lookup> lookups_;
};

}  // namespace engine
