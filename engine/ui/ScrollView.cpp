/*
 * Moves the content under the view by drag, wheel, glide and spring. Each source works out a
 * wanted anchored position and hands it to SetContentPosition, the one place that moves the
 * content and raises onValueChanged; CalculateOffset tells how far a position leaves the view
 * uncovered. Drags are measured from the pointer and content positions stored in OnBeginDrag.
 * OnLateFrame measures the velocity while dragging and spends it after release.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// Turns the distance pulled past an end into the distance shown, which grows ever more slowly and
// stays below the view's size. Pulling 100 past the end of a view 200 wide shows (1 - 1 / 1.275) *
// 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that settles in about `smoothTime` seconds.
float SpringTowards(float current, float target, float& speed, float smoothTime, float dt) {
  // Keeps the division below finite when the elasticity is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), so a long frame brings the result nearer the target instead of throwing
  // it off.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  if ((target - current > 0) == (result > target)) {  // overshot
    result = target;
    speed = 0;
  }
  return result;
}

// Takes the extremes of all four corners, so rotated content gets the upright box that encloses
// it.
Rect Bounds(const std::array<Vector3, 4>& corners, const PlacementNode& space) {
  Vector3 first = space.InverseTransformPoint(corners[0]);
  float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
  for (const auto& c : corners) {
    Vector3 p = space.InverseTransformPoint(c);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

void ScrollView::OnCreate() {
  if (!viewport) viewport = GetComponent<UIRect>();
}

UIRect* ScrollView::View() const { return viewport ? viewport.get() : GetComponent<UIRect>(); }

Rect ScrollView::ViewBounds() const {
  UIRect* view = View();
  return view ? view->rect() : Rect{};
}

Rect ScrollView::ContentBounds() const {
  UIRect* view = View();
  UIRect* c = content.get();
  if (!view || !c) return {};
  view->SyncPlacement();  // also has the root canvas compare its screen and scale
  const unsigned long long version = Engine::Current().geometryVersion();
  // An equal global version is the cheap test; otherwise something in the scene changed, and both
  // objects are asked whether it concerned them. If not, the kept version moves forward so that
  // the next call can pass the cheap test.
  if (kept_.view == view && kept_.content == c && kept_.version != ~0ull &&
      (kept_.version == version || (view->sceneObject().GeometryUnchangedSince(kept_.version) &&
                                    c->sceneObject().GeometryUnchangedSince(kept_.version)))) {
    kept_.version = version;
    return kept_.bounds;
  }
  const Rect bounds = Fit(Bounds(c->GetWorldCorners(), view->placement()), view->rect(), c->pivot());
  // The version is read again here, so a rise while the corners were computed does not make the
  // new entry look old.
  kept_ = {view, c, Engine::Current().geometryVersion(), bounds};
  return bounds;
}

Rect ScrollView::Fit(Rect bounds, const Rect& viewRect, Vector2 pivot) {
  // Content smaller than the view counts as the view's size, grown about the content's pivot.
  if (bounds.width < viewRect.width) {
    // Content 60 wide with pivot 0.5 in a view 100 wide grows by 40, of which 20 go to the left.
    // The pivot thus decides where short content rests: with a vertical pivot of 1 it keeps to the
    // top.
    float extra = viewRect.width - bounds.width;
    bounds.x -= extra * pivot.x;
    bounds.width = viewRect.width;
  }
  if (bounds.height < viewRect.height) {
    float extra = viewRect.height - bounds.height;
    bounds.y -= extra * pivot.y;
    bounds.height = viewRect.height;
  }
  return bounds;
}

// With a view from 0 to 100 and content from -50 to 150, a delta of 70 puts the left end at 20 and
// gives an offset of -20. One branch per axis is enough, as Fit makes the bounds at least as large
// as the view, so both ends cannot lie inside it.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Rect b = ContentBounds(), v = ViewBounds();
  float minX = b.x + delta.x, maxX = b.x + b.width + delta.x;
  float minY = b.y + delta.y, maxY = b.y + b.height + delta.y;
  if (horizontal) {
    if (minX > v.x)
      offset.x = v.x - minX;
    else if (maxX < v.x + v.width)
      offset.x = v.x + v.width - maxX;
  }
  if (vertical) {
    if (minY > v.y)
      offset.y = v.y - minY;
    else if (maxY < v.y + v.height)
      offset.y = v.y + v.height - maxY;
  }
  return offset;
}

Vector2 ScrollView::ContentPosition() const { return content ? content->anchoredPosition() : Vector2{}; }

void ScrollView::SetContentPosition(Vector2 position) {
  UIRect* c = content.get();
  if (!c) return;
  // A locked axis keeps its present coordinate whatever the caller worked out. The comparison
  // below then sees no move, and no event is raised.
  if (!horizontal) position.x = c->anchoredPosition().x;
  if (!vertical) position.y = c->anchoredPosition().y;
  if (position == c->anchoredPosition()) return;
  c->set_anchoredPosition(position);
  // Brings the placement up to date before normalizedPosition measures the bounds for the
  // listeners.
  c->SyncPlacement();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollView::OnInitializePotentialDrag(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left) return;
  // A press alone stops a glide, without waiting for OnBeginDrag.
  velocity = {};
}

void ScrollView::OnBeginDrag(PointerEvent& e) {
  UIRect* view = View();
  if (e.button != PointerEvent::Button::Left || !view || !content) return;
  if (!view->ScreenPointToLocalPoint(e.position, e.pressEventCamera(), pointerStart_)) return;
  contentStart_ = ContentPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEvent& e) {
  UIRect* view = View();
  if (!dragging_ || e.button != PointerEvent::Button::Left || !view || !content) return;
  Vector2 local;
  if (!view->ScreenPointToLocalPoint(e.position, e.pressEventCamera(), local)) return;
  // Measured from the start of the drag, not from the last event, so the rubber band's shortening
  // does not add up over events.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - ContentPosition());
  // First puts the content exactly at the end it was pulled past; Elastic then gives back the
  // shortened part of the pull. An offset of -100 in a view of 200 ends about 43 beyond the end.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect v = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height);
  }
  SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left) return;
  dragging_ = false;
}

void ScrollView::OnScroll(PointerEvent& e) {
  if (!content) return;
  Vector2 delta = e.scrollDelta;
  delta.y = -delta.y;  // wheel up shows what lies above
  // A view that scrolls along one axis also takes the other axis of the wheel when that is the
  // stronger.
  if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
  if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
  Vector2 position = ContentPosition() + delta * scrollSensitivity;
  // Elastic content may pass the end here; OnLateFrame springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - ContentPosition());
  SetContentPosition(position);
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity = {};
  // Otherwise a move made while disabled would be measured as drag speed after enabling.
  hasPrevious_ = false;
}

void ScrollView::OnLateFrame() {
  if (!content || !View()) return;
  float dt = Engine::Current().time().unscaledDeltaTime();
  // A zero delta asks how far the content is past an end right now.
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity != Vector2{})) {
    Vector2 position = ContentPosition();
    float* pos[2] = {&position.x, &position.y};
    float* vel[2] = {&velocity.x, &velocity.y};
    float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
      // Past an end the spring takes over from the glide and starts from its speed, so gliding
      // content runs over the end a little and returns.
      if (movementType == MovementType::Elastic && off[axis] != 0) {
        float speed = *vel[axis];
        *pos[axis] = SpringTowards(*pos[axis], *pos[axis] + off[axis], speed, elasticity, dt);
        *vel[axis] = std::fabs(speed) < 1 ? 0 : speed;
      } else if (inertia) {
        *vel[axis] *= std::pow(decelerationRate, dt);
        // The power makes the slowdown independent of the frame rate: at 0.135 a speed of 1000
        // falls to 135 after one second. Below 1 unit per second it is cut to zero, as it would
        // otherwise never quite end.
        if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
        *pos[axis] += *vel[axis] * dt;
      } else {
        *vel[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrevious_) {
    Vector2 measured = (ContentPosition() - previousPosition_) / dt;
    // Smooths the speed over several frames, so one uneven frame does not decide the release: a
    // frame of 0.02 s counts for a fifth. The cap keeps frames over 0.1 s from overshooting the
    // measured speed.
    float blend = std::min(1.0f, dt * 10);
    velocity = velocity + (measured - velocity) * blend;
  }
  previousPosition_ = ContentPosition();
  hasPrevious_ = true;
}

Vector2 ScrollView::normalizedPosition() const {
  Rect b = ContentBounds(), v = ViewBounds();
  auto axis = [](float contentMin, float contentSize, float viewMin, float viewSize) {
    // Nothing to scroll, and the division below could be by zero.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    // Content 300 wide starting 50 left of a view 100 wide gives 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
  };
  return {axis(b.x, b.width, v.x, v.width), axis(b.y, b.height, v.y, v.height)};
}

// The axes are applied one after the other, so listeners can be called twice, first with the old
// vertical position.
void ScrollView::set_normalizedPosition(Vector2 position) {
  set_horizontalNormalizedPosition(position.x);
  set_verticalNormalizedPosition(position.y);
}

void ScrollView::set_horizontalNormalizedPosition(float value) {
  Rect b = ContentBounds(), v = ViewBounds();
  float free = b.width - v.width;
  float wantMin = v.x - value * free;
  Vector2 p = ContentPosition();
  p.x += wantMin - b.x;
  SetContentPosition(p);
}

void ScrollView::set_verticalNormalizedPosition(float value) {
  Rect b = ContentBounds(), v = ViewBounds();
  float free = b.height - v.height;
  float wantMin = v.y - value * free;
  Vector2 p = ContentPosition();
  p.y += wantMin - b.y;
  SetContentPosition(p);
}

}  // namespace engine
