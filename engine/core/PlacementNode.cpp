/*
 * Derives world position, rotation and scale by walking up the parent chain. Only local values are
 * stored here; the hierarchy belongs to the owning SceneObject, so parent, child and sibling calls
 * go through owner_. World values are recomputed on each call, at a cost that grows with depth.
 * World setters convert to local space and then use the local setters, which is how a change gets
 * noted.
 */
#include "engine/core/PlacementNode.h"

#include "engine/core/SceneObject.h"

namespace engine {

PlacementNode* PlacementNode::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->placement() : nullptr;
}

SceneObject* const* PlacementNode::parentData() const { return owner_.parentData(); }

int PlacementNode::childCount() const { return static_cast<int>(owner_.children().size()); }

PlacementNode* PlacementNode::GetChild(int index) const {
  const auto& kids = owner_.children();
  if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
  return &kids[index]->placement();
}

// "Panel/Title" looks for a child "Panel", then for "Title" among its children. An empty path
// gives this node. Among siblings of the same name the first is taken, with no return to the
// others if a later step fails.
PlacementNode* PlacementNode::Find(std::string_view path) const {
  const PlacementNode* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const PlacementNode* next = nullptr;
    for (const auto& child : node->owner_.children()) {
      if (child->name() == step) {
        next = &child->placement();
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<PlacementNode*>(node);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child.
PlacementNode* PlacementNode::FindDeep(std::string_view name) const {
  for (const auto& child : owner_.children()) {
    if (child->name() == name) return &child->placement();
    if (PlacementNode* found = child->placement().FindDeep(name)) return found;
  }
  return nullptr;
}

void PlacementNode::SetParent(PlacementNode* parent, bool keepWorldPosition) {
  // World values depend on the parent chain, so they must be read before the owner is moved. Scale
  // is not compensated: under a parent with another scale the object changes size.
  Vector3 world = position();
  Rotation worldRotation = rotation();
  owner_.SetParent(parent ? &parent->sceneObject() : nullptr);
  if (keepWorldPosition) {
    set_position(world);
    set_rotation(worldRotation);
  }
}

int PlacementNode::GetSiblingIndex() const { return owner_.GetSiblingIndex(); }
void PlacementNode::SetSiblingIndex(int index) { owner_.SetSiblingIndex(index); }
void PlacementNode::SetAsLastSibling() { owner_.SetSiblingIndex(-1); }
void PlacementNode::SetAsFirstSibling() { owner_.SetSiblingIndex(0); }

Vector3 PlacementNode::position() const {
  const PlacementNode* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void PlacementNode::NoteChange() { owner_.NoteGeometryChange(); }

void PlacementNode::set_position(Vector3 world) {
  const PlacementNode* p = parent();
  set_localPosition(p ? p->InverseTransformPoint(world) : world);
}

Rotation PlacementNode::rotation() const {
  const PlacementNode* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void PlacementNode::set_rotation(Rotation world) {
  const PlacementNode* p = parent();
  // The parent's turn is on the left in rotation(), so its inverse must be applied from the left
  // to cancel it.
  set_localRotation(p ? p->rotation().Inverse() * world : world);
}

// Multiplies scales axis by axis and ignores rotations, so it is not exact when a rotated node has
// an unevenly scaled ancestor.
Vector3 PlacementNode::lossyScale() const {
  const PlacementNode* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

// The order is scale, rotate, move, then the same in each ancestor. With scale 2, no turn and
// position (10, 0, 0), the point (1, 0, 0) becomes (12, 0, 0) in the parent.
Vector3 PlacementNode::TransformPoint(Vector3 local) const {
  Vector3 inParent = localRotation_.Rotate(Vector3::Scale(local, localScale_)) + localPosition_;
  const PlacementNode* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: ancestors first, then move, turn and scale, so 12 goes back
// through 12 - 10 = 2 to 2 / 2 = 1.
Vector3 PlacementNode::InverseTransformPoint(Vector3 world) const {
  const PlacementNode* p = parent();
  Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  Vector3 v = localRotation_.Inverse().Rotate(inParent - localPosition_);
  // An axis scaled to zero has no inverse; 0 keeps infinities and NaN out of the stored positions.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

}  // namespace engine
