#pragma once
#include <functional>
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
class Image;
class Selectable;
struct PointerEvent;
}  // namespace engine

namespace Vesper {

// The per-element UI event hub through which the game module attaches behaviour: it receives every UI
// event of its scene object and calls the callback fields the module assigned. Clicks need an
// interactable selectable control and pass a burst guard (a click within `burstInterval` real seconds
// of the last delivered one shows `burstTips` as a mid-screen message instead); a press held for 0.5 s of game time
// becomes a long press with its own down and up callbacks and a progress value. Hubs are made on demand by Get.
class UIEvent : public engine::EventTrigger {
 public:
  using VoidDelegate = std::function<void()>;
  using PointerAction = std::function<void(engine::PointerEvent&)>;
  using ObjectPointerAction = std::function<void(engine::SceneObject&, engine::PointerEvent&)>;
  using ObjectAction = std::function<void(engine::SceneObject&)>;
  using FloatAction = std::function<void(float)>;

  VoidDelegate onClick;
  PointerAction onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  PointerAction onUp;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;
  ObjectPointerAction onBeginDrag;
  ObjectPointerAction onDrag;
  ObjectAction onDragOut;
  FloatAction onDownTime;
  VoidDelegate onLongDown;
  PointerAction onLongUp;
  engine::ObjectRef<engine::Selectable> btnEvent;
  bool canBurstClick = false;

  UIEvent();

  static UIEvent* Get(engine::SceneObject* go);
  static UIEvent* Get(engine::Selectable* btn);
  static UIEvent* Get(engine::Image* img);

  bool pressed() const { return beDown; }
  bool longPressed() const { return beLongDonw; }
  const std::string& tips() const { return burstTips; }

  void OnPointerClick(engine::PointerEvent& e) override;
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;
  void OnPointerEnter(engine::PointerEvent& e) override;
  void OnPointerExit(engine::PointerEvent& e) override;
  void OnSelect(engine::EventRecord& e) override;
  void OnUpdateSelected(engine::EventRecord& e) override;
  void OnBeginDrag(engine::PointerEvent& e) override;
  void OnDrag(engine::PointerEvent& e) override;
  void OnEndDrag(engine::PointerEvent& e) override;

 protected:
  void OnFrame() override;

 private:
  static UIEvent& HubOf(engine::SceneObject& object);

  bool beDown = false;
  bool beLongDonw = false;
  float longDownTime = 0;
  const float burstInterval = 0.1f;
  const std::string burstTips;
  float clickTimeStamp = 0;
};

}  // namespace Vesper
