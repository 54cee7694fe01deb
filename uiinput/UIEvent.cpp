/*
 * Attaches one hub component to a scene object and turns the engine's UI events into calls of
 * whichever callback fields are set. Get finds or adds the hub and refreshes the control that
 * clicks are checked against. Pointer down starts a press, the per-frame step times it and may
 * turn it into a long press, and pointer up picks the matching callback and resets the state.
 * Clicks take a separate path with their own time stamp.
 */
#include "uiinput/UIEvent.h"

#include <utility>

#include "cardtable/XUIMidMsg.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace Vesper {
namespace {

constexpr float kLongPressSeconds = 0.5f;

// Calls a callback field through a copy: a handler may clear or replace its own field (a one-shot
// handler), which would otherwise destroy the callable while it runs.
template <class Field, class... Args>
void Fire(const Field& field, Args&&... args) {
  // The copy also serves as the null check, so an unset field is skipped.
  if (auto call = field) call(std::forward<Args>(args)...);
}

std::string LocalisedBurstTips() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().localisation().Get("BurstClickTips")
                                      : std::string("BurstClickTips");
}

}  // namespace

// The text is looked up once and is const, so a later language change does not reach an existing
// hub. With no engine running, the key itself becomes the text.
UIEvent::UIEvent() : burstTips(LocalisedBurstTips()) {}

UIEvent& UIEvent::HubOf(engine::SceneObject& object) {
  if (auto* hub = object.GetComponent<UIEvent>()) return *hub;
  return object.AddComponent<UIEvent>();
}

UIEvent* UIEvent::Get(engine::SceneObject* go) {
  if (!go) {
    engine::log::Error("UI event go is null !");
    return nullptr;
  }
  UIEvent& hub = HubOf(*go);
  // Replaced on every Get, and null when the object has no selectable; clicks are then dropped.
  hub.btnEvent = go->GetComponent<engine::Selectable>();
  return &hub;
}

UIEvent* UIEvent::Get(engine::Selectable* btn) {
  if (!btn) {
    engine::log::Error("UI event Selectable is null !");
    return nullptr;
  }
  UIEvent& hub = HubOf(btn->sceneObject());
  hub.btnEvent = btn;
  return &hub;
}

UIEvent* UIEvent::Get(engine::Image* img) {
  if (!img) {
    engine::log::Error("UI event img is null !");
    return nullptr;
  }
  UIEvent& hub = HubOf(img->sceneObject());
  hub.btnEvent = img->sceneObject().GetComponent<engine::Selectable>();
  return &hub;
}

void UIEvent::OnPointerClick(engine::PointerEvent&) {
  if (!onClick) return;
  engine::Selectable* control = btnEvent.get();
  // The control's own flag only; enclosing groups are not consulted.
  if (!control || !control->interactable()) return;
  if (canBurstClick) {
    Fire(onClick);
    return;
  }
  const float now = static_cast<float>(engine::Engine::Current().realtimeSinceStartup());
  // A refused click leaves the time stamp alone, so the interval runs from the last delivered one:
  // of clicks at 1.00, 1.06 and 1.12 s, the second shows the message and the third is delivered.
  if (now - clickTimeStamp < burstInterval) {
    XUIMidMsg::QuickMsg(burstTips);
    return;
  }
  clickTimeStamp = now;
  Fire(onClick);
}

void UIEvent::OnPointerDown(engine::PointerEvent& e) {
  beDown = true;
  Fire(onDown, e);
}

// The callback runs before the flags are cleared, so pressed() or longPressed() still describes
// the press inside it. The closing 0 resets any progress display.
void UIEvent::OnPointerUp(engine::PointerEvent& e) {
  if (beLongDonw)
    Fire(onLongUp, e);
  else
    Fire(onUp, e);
  beDown = false;
  beLongDonw = false;
  longDownTime = 0;
  Fire(onDownTime, 0);
}

void UIEvent::OnPointerEnter(engine::PointerEvent&) { Fire(onEnter); }

// The press state is not touched: leaving the element does not stop the long-press timing.
void UIEvent::OnPointerExit(engine::PointerEvent&) { Fire(onExit); }

void UIEvent::OnSelect(engine::EventRecord&) { Fire(onSelect); }

void UIEvent::OnUpdateSelected(engine::EventRecord&) { Fire(onUpdateSelect); }

void UIEvent::OnBeginDrag(engine::PointerEvent& e) { Fire(onBeginDrag, sceneObject(), e); }

void UIEvent::OnDrag(engine::PointerEvent& e) { Fire(onDrag, sceneObject(), e); }

void UIEvent::OnEndDrag(engine::PointerEvent&) { Fire(onDragOut, sceneObject()); }

void UIEvent::OnFrame() {
  if (!beDown) return;
  longDownTime += engine::Engine::Current().time().deltaTime();
  if (longDownTime >= kLongPressSeconds) {
    longDownTime = 0;
    // Ends the timing, so the long press fires once per press; beLongDonw keeps the outcome until
    // pointer up.
    beDown = false;
    beLongDonw = true;
    Fire(onLongDown);
  }
  // The factor 2 is 1 / kLongPressSeconds and must change with it: 0.25 s held reports 0.5. The
  // frame that completes the long press reports 0, because the time was just reset.
  Fire(onDownTime, longDownTime * 2);
}

}  // namespace Vesper
