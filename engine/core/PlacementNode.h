#pragma once
#include <string_view>

#include "engine/core/Rotation.h"
#include "engine/core/Vector.h"

namespace engine {

class SceneObject;

// Where a scene object sits: local position, rotation and scale relative to its parent, and the
// hierarchy queries that go with them. Every scene object has exactly one. A setter that changes a
// value marks the object's geometry as changed (SceneObject::NoteGeometryChange).
class PlacementNode {
 public:
  explicit PlacementNode(SceneObject& owner) : owner_(owner) {}

  SceneObject& sceneObject() const { return owner_; }
  PlacementNode* parent() const;
  int childCount() const;
  PlacementNode* GetChild(int index) const;
  // Descendant at a relative path of names separated by "/", each step one level down; null if missing.
  PlacementNode* Find(std::string_view path) const;
  // First descendant (depth first) with the given name.
  PlacementNode* FindDeep(std::string_view name) const;
  void SetParent(PlacementNode* parent, bool keepWorldPosition = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    NoteChange();
  }
  Rotation localRotation() const { return localRotation_; }
  void set_localRotation(Rotation r) {
    if (r == localRotation_) return;
    localRotation_ = r;
    NoteChange();
  }
  Vector3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void set_localEulerAngles(Vector3 degrees) { set_localRotation(Rotation::FromEuler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    NoteChange();
  }

  Vector3 position() const;
  void set_position(Vector3 world);
  Rotation rotation() const;
  void set_rotation(Rotation world);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Where the local position is kept, and where the owner keeps its parent (null at the top of a
  // scene): for readers that read them in place (the script host's module side). Valid for the
  // node's life; writes go through the setters.
  const Vector3* localPositionData() const { return &localPosition_; }
  SceneObject* const* parentData() const;

 private:
  void NoteChange();

  SceneObject& owner_;
  Vector3 localPosition_{};
  Rotation localRotation_{};
  Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
