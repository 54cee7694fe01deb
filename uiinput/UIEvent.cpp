#include "uiinput/UIEvent.h"

#include "cardtable/XUIMidMsg.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace Vesper {
namespace {

constexpr float kLongPressSeconds = 0.5f;

std::string LocalisedBurstTips() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().localisation().Get("BurstClickTips")
                                      : std::string("BurstClickTips");
}

}  // namespace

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
    onClick();
    return;
  }
  const float now = static_cast<float>(engine::Engine::Current().realtimeSinceStartup());
  if (now - clickTimeStamp < burstInterval) {
    XUIMidMsg::QuickMsg(burstTips);
    return;
  }
  clickTimeStamp = now;
  onClick();
}

void UIEvent::OnPointerDown(engine::PointerEvent& e) {
  beDown = true;
  if (onDown) onDown(e);
}

void UIEvent::OnPointerUp(engine::PointerEvent& e) {
  if (beLongDonw) {
    if (onLongUp) onLongUp(e);
  } else if (onUp) {
    onUp(e);
  }
  beDown = false;
  beLongDonw = false;
  longDownTime = 0;
  if (onDownTime) onDownTime(0);
}

void UIEvent::OnPointerEnter(engine::PointerEvent&) {
  if (onEnter) onEnter();
}

// The press state is not touched: leaving the element does not stop the long-press timing.
void UIEvent::OnPointerExit(engine::PointerEvent&) {
  if (onExit) onExit();
}

void UIEvent::OnSelect(engine::EventRecord&) {
  if (onSelect) onSelect();
}

void UIEvent::OnUpdateSelected(engine::EventRecord&) {
  if (onUpdateSelect) onUpdateSelect();
}

void UIEvent::OnBeginDrag(engine::PointerEvent& e) {
  if (onBeginDrag) onBeginDrag(sceneObject(), e);
}

void UIEvent::OnDrag(engine::PointerEvent& e) {
  if (onDrag) onDrag(sceneObject(), e);
}

void UIEvent::OnEndDrag(engine::PointerEvent&) {
  if (onDragOut) onDragOut(sceneObject());
}

void UIEvent::OnFrame() {
  if (!beDown) return;
  longDownTime += engine::Engine::Current().time().deltaTime();
  if (longDownTime >= kLongPressSeconds) {
    longDownTime = 0;
    beDown = false;
    beLongDonw = true;
    if (onLongDown) onLongDown();
  }
  if (onDownTime) onDownTime(longDownTime * 2);
}

}  // namespace Vesper
