#pragma once
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Vector.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"

namespace engine {
class PlacementNode;
class CanvasGroup;
class Graphic;
class UIRect;
}  // namespace engine

// Making tweens. Each one starts running on the current engine's tween manager with the manager's
// default ease and update mode, moves from the target's value at its first update to the given end
// value, and stops untouched if its target's scene object or component is destroyed.
namespace tween {

// Placement nodes: local position, one axis of it, local scale.
TweenPtr LocalMove(engine::PlacementNode& node, engine::Vector3 to, float duration);
TweenPtr LocalMoveX(engine::PlacementNode& node, float x, float duration);
TweenPtr LocalMoveY(engine::PlacementNode& node, float y, float duration);
TweenPtr LocalScale(engine::PlacementNode& node, engine::Vector3 to, float duration);

// UI rectangles: the anchored position, or its x alone.
TweenPtr AnchorMove(engine::UIRect& rect, engine::Vector2 to, float duration);
TweenPtr AnchorMoveX(engine::UIRect& rect, float x, float duration);
// Images, labels and other graphics: the colour's alpha, or the whole colour.
TweenPtr Fade(engine::Graphic& graphic, float alpha, float duration);
TweenPtr ColorTo(engine::Graphic& graphic, engine::Color to, float duration);
// Group transparency of a whole subtree.
TweenPtr Fade(engine::CanvasGroup& group, float alpha, float duration);

// Something with a transparency of its own that the UI layer lets fades drive (group transparency...).
class FadeTarget {
 public:
  virtual ~FadeTarget() = default;
  virtual float tweenAlpha() const = 0;
  virtual void set_tweenAlpha(float alpha) = 0;
  // The engine object whose destruction ends the fade.
  virtual const engine::EngineObject& tweenOwner() const = 0;
};
TweenPtr Fade(FadeTarget& target, float alpha, float duration);

// Any float: read with `get`, written with `set`, alive as long as `owner`.
TweenPtr To(const engine::EngineObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);

// An empty sequence, running on the current engine's tween manager.
SequencePtr NewSequence();

}  // namespace tween
