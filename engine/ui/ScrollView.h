#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIAction.h"

namespace engine {

class UIRect;

// A scroll view: dragging moves `content` inside `viewport` (its own rectangle unless set). After a drag
// the content glides on with its release speed, slowing by `decelerationRate` per second (`inertia`);
// content pulled past an end springs back within about `elasticity` seconds (Elastic), stops at the
// end (Clamped) or goes anywhere (Unrestricted). Times are unscaled.
class ScrollView : public Component,
                   public PotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  ObjectRef<UIRect> content;
  ObjectRef<UIRect> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Vector2 velocity;
  // The normalised position whenever the content moved.
  UIAction<Vector2> onValueChanged;

  // 0..1 per axis: 0 shows the content's left or bottom end, 1 its right or top end.
  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void set_horizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float value);
  void StopMovement() { velocity = {}; }
  bool dragging() const { return dragging_; }
  // The content's bounds and the view's, in the viewport's local space.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

  void OnInitializePotentialDrag(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void OnScroll(PointerEvent& e) override;

  template <class B>
  static void Describe(B& b) {
    b.Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity);
  }

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  UIRect* View() const;
  // `bounds` grown to the view's size where smaller, about the content's `pivot`.
  static Rect Fit(Rect bounds, const Rect& viewRect, Vector2 pivot);
  // How far the content must move so that it covers the view, if it moved by `delta` first.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  Vector2 ContentPosition() const;

  // The content's bounds in the view's space as last computed, at geometry version boundsVersion_: they
  // hold while neither rectangle (nor one above them) changed since.
  struct KeptBounds {
    const UIRect* view = nullptr;
    const UIRect* content = nullptr;
    unsigned long long version = ~0ull;
    Rect bounds;
  };
  mutable KeptBounds kept_;

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::ScrollView::MovementType> {
  using E = engine::ScrollView::MovementType;
  static constexpr std::pair<const char*, E> values[] = {
      {"Unrestricted", E::Unrestricted}, {"Elastic", E::Elastic}, {"Clamped", E::Clamped}};
};
