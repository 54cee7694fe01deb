/*
 * Builds tweens for nodes, UI parts and free functions. Each maker wraps its target in a small
 * access struct and hands it to Start, which creates a ValueTween and adds it to the current
 * manager. The target's value is not read here but at the tween's first Render, so a tween placed
 * later in a sequence starts from what the earlier ones left. The access structs hold raw
 * pointers, guarded by a life token that is checked before each Render.
 */
#include "tween/Tweens.h"

#include "engine/core/PlacementNode.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "tween/TweenManager.h"
#include "tween/ValueTween.h"

namespace tween {
namespace {

using engine::Vector2;
using engine::Vector3;

// Accessors: what a value tween reads and writes, and whose life bounds it.
struct Owned {
  // Observes the owner without keeping it alive. The pointers in the derived structs may be used
  // only while this has not expired.
  std::weak_ptr<const void> life;
  bool Alive() const { return !life.expired(); }
};

struct LocalPositionAccess : Owned {
  engine::PlacementNode* node;
  Vector3 Get() const { return node->localPosition(); }
  void Set(Vector3 v) const { node->set_localPosition(v); }
};

// One axis (0 x, 1 y) of the local position; the other axes stay as they are at each step.
struct LocalAxisAccess : Owned {
  engine::PlacementNode* node;
  int axis;
  float Get() const { return axis == 0 ? node->localPosition().x : node->localPosition().y; }
  void Set(float v) const {
    // Read afresh at each step, so an x tween and a y tween can run on the same node without
    // undoing each other.
    Vector3 p = node->localPosition();
    (axis == 0 ? p.x : p.y) = v;
    node->set_localPosition(p);
  }
};

struct LocalScaleAccess : Owned {
  engine::PlacementNode* node;
  Vector3 Get() const { return node->localScale(); }
  void Set(Vector3 v) const { node->set_localScale(v); }
};

struct AnchorAccess : Owned {
  engine::UIRect* rect;
  Vector2 Get() const { return rect->anchoredPosition(); }
  void Set(Vector2 v) const { rect->set_anchoredPosition(v); }
};

struct AnchorXAccess : Owned {
  engine::UIRect* rect;
  float Get() const { return rect->anchoredPosition().x; }
  // Passes the current y back in, so another tween may move y meanwhile.
  void Set(float x) const { rect->set_anchoredPosition({x, rect->anchoredPosition().y}); }
};

struct ColorAccess : Owned {
  engine::Graphic* graphic;
  engine::Color Get() const { return graphic->color; }
  // Writes alpha as well, so a Fade running on the same graphic competes with this for the alpha;
  // AlphaAccess leaves the other channels alone.
  void Set(engine::Color c) const { graphic->color = c; }
};

struct AlphaAccess : Owned {
  engine::Graphic* graphic;
  float Get() const { return graphic->color.a; }
  void Set(float a) const { graphic->color.a = a; }
};

struct GroupAlphaAccess : Owned {
  engine::CanvasGroup* group;
  float Get() const { return group->alpha; }
  void Set(float a) const { group->alpha = a; }
};

struct FadeTargetAccess : Owned {
  FadeTarget* target;
  float Get() const { return target->tweenAlpha(); }
  void Set(float a) const { target->set_tweenAlpha(a); }
};

// `get` is called once, at the first Render, and `set` at every Render.
struct FunctionAccess : Owned {
  std::function<float()> get;
  std::function<void(float)> set;
  float Get() const { return get(); }
  void Set(float v) const { set(v); }
};

template <class T, class Access>
TweenPtr Start(Access access, T to, float duration) {
  TweenManager& manager = TweenManager::Current();
  // The defaults are taken at this moment; changing them on the manager later does not affect this
  // tween.
  auto tween = std::make_shared<ValueTween<T, Access>>(std::move(access), to, duration, manager.defaultEase(),
                                                       manager.defaultUpdateMode());
  manager.Add(tween);
  return tween;
}

// A node is tied to the token of its scene object, whereas UI components supply their own.
std::weak_ptr<const void> LifeOf(const engine::PlacementNode& node) { return node.sceneObject().LifeToken(); }

}  // namespace

TweenPtr LocalMove(engine::PlacementNode& node, Vector3 to, float duration) {
  // The inner braces fill the Owned base, the rest the struct's own fields in order.
  return Start<Vector3>(LocalPositionAccess{{LifeOf(node)}, &node}, to, duration);
}

TweenPtr LocalMoveX(engine::PlacementNode& node, float x, float duration) {
  return Start<float>(LocalAxisAccess{{LifeOf(node)}, &node, 0}, x, duration);
}

TweenPtr LocalMoveY(engine::PlacementNode& node, float y, float duration) {
  return Start<float>(LocalAxisAccess{{LifeOf(node)}, &node, 1}, y, duration);
}

TweenPtr LocalScale(engine::PlacementNode& node, Vector3 to, float duration) {
  return Start<Vector3>(LocalScaleAccess{{LifeOf(node)}, &node}, to, duration);
}

TweenPtr AnchorMove(engine::UIRect& rect, Vector2 to, float duration) {
  return Start<Vector2>(AnchorAccess{{rect.LifeToken()}, &rect}, to, duration);
}

TweenPtr AnchorMoveX(engine::UIRect& rect, float x, float duration) {
  return Start<float>(AnchorXAccess{{rect.LifeToken()}, &rect}, x, duration);
}

TweenPtr Fade(engine::Graphic& graphic, float alpha, float duration) {
  return Start<float>(AlphaAccess{{graphic.LifeToken()}, &graphic}, alpha, duration);
}

TweenPtr ColorTo(engine::Graphic& graphic, engine::Color to, float duration) {
  return Start<engine::Color>(ColorAccess{{graphic.LifeToken()}, &graphic}, to, duration);
}

TweenPtr Fade(engine::CanvasGroup& group, float alpha, float duration) {
  return Start<float>(GroupAlphaAccess{{group.LifeToken()}, &group}, alpha, duration);
}

TweenPtr Fade(FadeTarget& target, float alpha, float duration) {
  // The token comes from the owner, not from the target, so the target must not be destroyed
  // before its tweenOwner().
  return Start<float>(FadeTargetAccess{{target.tweenOwner().LifeToken()}, &target}, alpha, duration);
}

TweenPtr To(const engine::EngineObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  // `owner` supplies only the life token; whatever the two functions capture by reference must
  // live at least as long as it does.
  return Start<float>(FunctionAccess{{owner.LifeToken()}, std::move(get), std::move(set)}, to, duration);
}

SequencePtr NewSequence() {
  TweenManager& manager = TweenManager::Current();
  // Starts with duration 0, so a sequence still empty at its first update completes there; fill it
  // before then. Its update mode also governs the tweens put into it, since they are moved by the
  // sequence's time and their own mode is not consulted.
  auto sequence = std::make_shared<Sequence>(manager.defaultUpdateMode());
  manager.Add(sequence);
  return sequence;
}

}  // namespace tween
