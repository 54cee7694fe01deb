/*
 * Runs all pointer and selection events from one input hook. Each frame the selected object hears
 * first, then every finger, or the mouse buttons when there are no touches, is processed as a
 * pointer. A pointer's record in pointers_ lives across frames and is itself the event given to
 * handlers. Handlers may destroy objects, so the record holds ObjectRefs, and several steps read
 * them again after a dispatch.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventDispatch.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
namespace {

// Compares squared lengths, so no square root is needed. With a threshold of 10, a move of (6, 8)
// from the press gives 36 + 64 = 100 and just passes.
bool PastThreshold(const PointerEvent& e, int threshold) {
  if (!e.useDragThreshold) return true;
  float t = static_cast<float>(threshold);
  return (e.position - e.pressPosition).SqrMagnitude() >= t * t;
}

bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* of) {
  for (const SceneObject* o = of; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// Walks the objects depth first with its own stack. An inactive object is skipped with its whole
// subtree, and since the stack is popped from the back, later siblings and roots are looked at
// before earlier ones.
EventSystem* EventSystem::current() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Scene* scene : Engine::Current().scenes().loaded()) {
    std::vector<SceneObject*> stack;
    for (const auto& root : scene->roots()) stack.push_back(root.get());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeSelf()) continue;
      if (auto* system = o->GetComponent<EventSystem>(); system && system->enabled()) return system;
      for (const auto& child : o->children()) stack.push_back(child.get());
    }
  }
  return nullptr;
}

void EventSystem::OnEnable() {
  hook_ = Engine::Current().inputHooks().Subscribe([this] { Process(); });
}

void EventSystem::OnDisable() {
  Engine::Current().inputHooks().Unsubscribe(hook_);
  hook_ = 0;
  ReleaseAll();
}

// Ends running drags and sends exits while the records still exist, then drops them. No pointer-up
// or click is sent, and the selection stays.
void EventSystem::ReleaseAll() {
  for (auto& [id, e] : pointers_) {
    if (e.dragObject && e.dragging) ExecuteEvent<EndDragHandler>(e.dragObject.get(), e, &EndDragHandler::OnEndDrag, "end drag");
    HandleEnterExit(e, nullptr);
  }
  pointers_.clear();
}

// Deselect handlers still see the old object as the current one, select handlers the new one.
// ExecuteEvent catches what a handler throws, so selecting_ does not stay set.
void EventSystem::SetSelectedObject(SceneObject* object) {
  if (selecting_) return;  // a select handler selecting again would recurse
  if (object == selected_.get() && object) return;
  selecting_ = true;
  EventRecord record;
  if (SceneObject* old = selected_.get()) ExecuteEvent<DeselectHandler>(old, record, &DeselectHandler::OnDeselect, "deselect");
  selected_ = object;
  if (object) ExecuteEvent<SelectHandler>(object, record, &SelectHandler::OnSelect, "select");
  selecting_ = false;
}

RaycastHit EventSystem::RaycastAt(Vector2 screen) {
  return batches_.Raycast(Engine::Current().scenes(), screen, raycastMask);
}

std::vector<RaycastHit> EventSystem::RaycastAll(Vector2 screen) {
  return batches_.RaycastAll(Engine::Current().scenes(), screen, raycastMask);
}

const PointerEvent* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

// Hovering is tracked only for the left button's record and for fingers, so -2 and -3 give false.
bool EventSystem::IsPointerOverUI(int pointerId) const {
  const PointerEvent* e = pointer(pointerId);
  return e && e->enterObject;
}

// The selected object goes first, so a text field takes this frame's keys before a press in the
// same frame can deselect it.
void EventSystem::Process() {
  if (SceneObject* selected = selected_.get()) {
    EventRecord record;
    ExecuteEvent<UpdateSelectedHandler>(selected, record, &UpdateSelectedHandler::OnUpdateSelected, "update selected");
  }
  const Input& input = Engine::Current().input();
  if (input.touchCount() > 0)
    ProcessTouches(input);
  else
    ProcessMouse(input);
}

void EventSystem::ProcessMouse(const Input& input) {
  static constexpr PointerEvent::Button kButtons[] = {PointerEvent::Button::Left, PointerEvent::Button::Right,
                                                      PointerEvent::Button::Middle};
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    bool pressed = input.GetMouseButtonDown(b), released = input.GetMouseButtonUp(b);
    int id = -1 - b;
    // The left button's record also tracks hovering; the others exist while they are used.
    if (b > 0 && !pressed && !released && !pointers_.count(id)) continue;
    auto [it, fresh] = pointers_.try_emplace(id);
    PointerEvent& e = it->second;
    e.pointerId = id;
    e.button = kButtons[b];
    // Only the left button's record carries the wheel, so a scroll is sent once even while other
    // buttons have records.
    e.scrollDelta = b == 0 ? input.mouseScrollDelta() : Vector2{};
    bool present = input.mousePresent() || input.GetMouseButton(b) || released;
    if (!present) {
      HandleEnterExit(e, nullptr);
      continue;
    }
    ProcessPointer(e, input.mousePosition(), pressed, released, b == 0, fresh);
  }
}

void EventSystem::ProcessTouches(const Input& input) {
  for (const Touch& touch : input.touches()) {
    auto [it, fresh] = pointers_.try_emplace(touch.fingerId);
    PointerEvent& e = it->second;
    e.pointerId = touch.fingerId;
    e.button = PointerEvent::Button::Left;
    e.scrollDelta = {};
    bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    ProcessPointer(e, touch.position, touch.phase == TouchPhase::Began, ended, true, fresh);
    if (ended) {
      // ProcessPointer leaves hovering alone on release, so the exit is sent here, after the
      // release events and before the record is erased.
      HandleEnterExit(e, nullptr);
      pointers_.erase(touch.fingerId);
    }
  }
  // The mouse's records go when fingers take over.
  for (int id = -1; id >= -Input::kMouseButtons; --id)
    if (auto it = pointers_.find(id); it != pointers_.end()) {
      HandleEnterExit(it->second, nullptr);
      pointers_.erase(it);
    }
}

void EventSystem::ProcessPointer(PointerEvent& e, Vector2 position, bool pressed, bool released, bool moveAndEnter,
                                 bool fresh) {
  // Must be taken before position is overwritten: from (100, 50) to (103, 54) gives (3, 4).
  e.delta = fresh ? Vector2{} : position - e.position;
  e.position = position;
  e.currentHit = RaycastAt(position);
  SceneObject* hit = e.currentHit.object.get();
  if (pressed) {
    if (moveAndEnter) HandleEnterExit(e, hit);
    ProcessPress(e);
  }
  if (released) ProcessRelease(e);
  if (moveAndEnter && !released) HandleEnterExit(e, hit);
  if (!pressed && !released && e.scrollDelta.SqrMagnitude() > 0)
    ExecuteHierarchy<ScrollHandler>(hit, e, &ScrollHandler::OnScroll, "scroll");
  // Sends nothing in the press frame, since ProcessPress zeroes the delta. On release,
  // ProcessRelease ends the drag instead.
  if (!released) ProcessDrag(e);
}

// Pressing a child of the selected object keeps the selection, because the search climbs to the
// nearest select handler. Pressing empty space finds null and clears it. The pressed object is not
// selected here.
void EventSystem::DeselectIfSelectionChanged(SceneObject* pressed) {
  SceneObject* selectable = FindEventHandler<SelectHandler>(pressed);
  if (selectable != selected_.get()) SetSelectedObject(nullptr);
}

void EventSystem::ProcessPress(PointerEvent& e) {
  SceneObject* hit = e.currentHit.object.get();
  e.eligibleForClick = true;
  e.delta = {};
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.pressHit = e.currentHit;
  // Comes before pointer-down, so a selection made by the down handler is not cleared by this
  // press.
  DeselectIfSelectionChanged(hit);

  SceneObject* handler = ExecuteHierarchy<PointerDownHandler>(hit, e, &PointerDownHandler::OnPointerDown, "pointer down");
  if (!handler) handler = FindEventHandler<PointerClickHandler>(hit);
  double now = Engine::Current().realtimeSinceStartup();
  if (handler && handler == e.pressObject.get() && now - e.clickTime < multiClickInterval)
    ++e.clickCount;
  else
    e.clickCount = 1;
  e.clickTime = now;
  e.pressObject = handler;
  e.rawPressObject = hit;
  // Chosen once at the press, so the drag stays with this object wherever the pointer goes. The
  // notice below may clear useDragThreshold to let the drag start at the first movement.
  e.dragObject = FindEventHandler<DragHandler>(hit);
  if (SceneObject* drag = e.dragObject.get())
    ExecuteEvent<PotentialDragHandler>(drag, e, &PotentialDragHandler::OnInitializePotentialDrag, "potential drag");
}

void EventSystem::ProcessRelease(PointerEvent& e) {
  SceneObject* hit = e.currentHit.object.get();
  if (SceneObject* press = e.pressObject.get())
    ExecuteEvent<PointerUpHandler>(press, e, &PointerUpHandler::OnPointerUp, "pointer up");
  SceneObject* clickHandler = FindEventHandler<PointerClickHandler>(hit);
  // Read again because the up handler may have destroyed the object. A click needs the nearest
  // click handler under the pointer to be the very object that holds the press; a drop is tried
  // only when there is no click.
  SceneObject* press = e.pressObject.get();
  if (press && press == clickHandler && e.eligibleForClick)
    ExecuteEvent<PointerClickHandler>(press, e, &PointerClickHandler::OnPointerClick, "pointer click");
  else if (e.dragObject && e.dragging)
    ExecuteHierarchy<DropHandler>(hit, e, &DropHandler::OnDrop, "drop");
  e.eligibleForClick = false;
  e.pressObject.reset();
  e.rawPressObject.reset();
  // Comes after the drop, so drop handlers still find dragObject and dragging set.
  if (SceneObject* drag = e.dragObject.get(); drag && e.dragging)
    ExecuteEvent<EndDragHandler>(drag, e, &EndDragHandler::OnEndDrag, "end drag");
  e.dragging = false;
  e.dragObject.reset();
}

void EventSystem::ProcessDrag(PointerEvent& e) {
  SceneObject* drag = e.dragObject.get();
  if (!drag || !e.IsPointerMoving()) return;
  // Checked only until the drag starts, so coming back near the press point does not stop it.
  // While begin-drag handlers run, dragging is still false.
  if (!e.dragging && PastThreshold(e, dragThreshold)) {
    ExecuteEvent<BeginDragHandler>(drag, e, &BeginDragHandler::OnBeginDrag, "begin drag");
    e.dragging = true;
  }
  if (!e.dragging || !(drag = e.dragObject.get())) return;
  // A drag takes the press away: no click at its end.
  if (SceneObject* press = e.pressObject.get(); press && press != drag) {
    ExecuteEvent<PointerUpHandler>(press, e, &PointerUpHandler::OnPointerUp, "pointer up");
    e.eligibleForClick = false;
    e.pressObject.reset();
    e.rawPressObject.reset();
  }
  ExecuteEvent<DragHandler>(drag, e, &DragHandler::OnDrag, "drag");
}

// Moving from item A to item B of the same list sends exit to A and enter to B; the list and its
// ancestors hear nothing.
void EventSystem::HandleEnterExit(PointerEvent& e, SceneObject* newEnter) {
  std::erase_if(e.hovered, [](const ObjectRef<SceneObject>& o) { return !o; });
  // With the old object gone there is no chain to compare: everything still hovered is left, and
  // the new object's whole chain is entered afresh below.
  if (!newEnter || !e.enterObject) {
    for (auto it = e.hovered.rbegin(); it != e.hovered.rend(); ++it)
      if (SceneObject* o = it->get()) ExecuteEvent<PointerExitHandler>(o, e, &PointerExitHandler::OnPointerExit, "pointer exit");
    e.hovered.clear();
    e.enterObject.reset();
    if (!newEnter) return;
  }
  if (e.enterObject.get() == newEnter) return;
  // Leave what is not an ancestor of the new object, innermost first.
  if (SceneObject* old = e.enterObject.get()) {
    for (SceneObject* o = old; o && !IsAncestorOrSelf(o, newEnter); o = o->parent()) {
      ExecuteEvent<PointerExitHandler>(o, e, &PointerExitHandler::OnPointerExit, "pointer exit");
      std::erase_if(e.hovered, [o](const ObjectRef<SceneObject>& h) { return h.get() == o; });
    }
  }
  e.enterObject = newEnter;
  // Enter the new object and its ancestors that the pointer was not yet inside, outermost first.
  std::vector<SceneObject*> entering;
  for (SceneObject* o = newEnter; o; o = o->parent()) {
    bool inside = std::any_of(e.hovered.begin(), e.hovered.end(), [o](const ObjectRef<SceneObject>& h) { return h.get() == o; });
    if (inside) break;
    entering.push_back(o);
  }
  for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
    // Recorded before its event and outermost first, which keeps the order that the exits above
    // rely on.
    e.hovered.emplace_back(*it);
    ExecuteEvent<PointerEnterHandler>(*it, e, &PointerEnterHandler::OnPointerEnter, "pointer enter");
  }
}

}  // namespace engine
