#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "support/LogCapture.h"

namespace testing_support {

// An engine on a manual clock with an 800 x 600 screen, a screen canvas and an event system, plus
// helpers that drive the mouse and fingers frame by frame (each helper ends with one frame).
struct UiFixture : EngineFixture {
  engine::SceneObject& canvasObject = scene().CreateObject("Canvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::SceneObject& eventObject = scene().CreateObject("EventSystem");
  engine::EventSystem& events = eventObject.AddComponent<engine::EventSystem>();
  LogCapture log{*engine};

  UiFixture() { engine->screen().Resize(800, 600); }

  engine::Input& input() { return engine->input(); }

  // A rectangle centred at `centre` (canvas pixels from the bottom left) of `size`, with an image.
  engine::SceneObject& Box(engine::SceneObject& parent, const std::string& name, engine::Vector2 centre,
                           engine::Vector2 size, bool image = true) {
    auto& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::UIRect>();
    bool onCanvas = &parent == &canvasObject;
    const engine::Vector2 anchor = onCanvas ? engine::Vector2{0, 0} : engine::Vector2{0.5f, 0.5f};
    rect.SetAnchors(anchor, anchor);
    rect.set_anchoredPosition(centre);
    rect.set_sizeDelta(size);
    if (image) object.AddComponent<engine::Image>();
    return object;
  }
  engine::SceneObject& Box(const std::string& name, engine::Vector2 centre, engine::Vector2 size) {
    return Box(canvasObject, name, centre, size);
  }

  void MoveTo(engine::Vector2 at, double dt = 1.0 / 60) {
    input().MoveMouse(at);
    Frame(dt);
  }
  void Press(engine::Vector2 at, double dt = 1.0 / 60) {
    input().MoveMouse(at);
    input().PressMouse(0);
    Frame(dt);
  }
  void Release(double dt = 1.0 / 60) {
    input().ReleaseMouse(0);
    Frame(dt);
  }
  void Click(engine::Vector2 at) {
    Press(at);
    Release();
  }
  // Moves the pressed mouse from its position to `to` in `steps` frames.
  void DragTo(engine::Vector2 from, engine::Vector2 to, int steps, double dt = 1.0 / 60) {
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps), dt);
  }
  // A record of `type` holding `part` in its message or its stack trace.
  bool Logged(engine::LogType type, const std::string& part) const {
    return log.LoggedContaining(type, part, /*inStack=*/true);
  }
};

}  // namespace testing_support
