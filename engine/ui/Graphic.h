#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;

// Something drawn on a canvas with a colour; `raycastTarget` says whether it catches pointer events (a
// change grows the engine's geometry version: the raycast's kept boxes look again).
// `tint` is the interaction colour a selectable control lays over it (white: none).
class Graphic : public Component {
 public:
  Color color{};
  Color tint{};

  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool target);

  // What the renderer paints: colour × tint, alpha × the enclosing groups' alpha.
  Color drawnColor() const;
  // False for graphics that only catch pointer events and draw nothing.
  virtual bool drawsGeometry() const { return true; }
  // Whether a pointer at `screen` hits this graphic: an enabled raycast target whose rectangle holds
  // the point, with no enclosing group or raycast filter refusing it.
  bool Raycast(Vector2 screen, const Camera* eventCamera) const;
  // The rectangle test alone.
  bool ContainsScreenPoint(Vector2 screen, const Camera* eventCamera) const;

 private:
  bool raycastTarget_ = true;
};

}  // namespace engine
