#pragma once
#include <string>
#include <vector>

#include "cardtable/CardTableComponents.h"
#include "cardtable/XUIMidMsg.h"
#include "cardtable/XUIMidMsgAnimator.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIRect.h"
#include "ui/UiFixture.h"

namespace testing_support {

// The UI fixture with the card table's component types and the app package's built-in resources, and
// one finger that presses, moves by whole steps and lifts, a frame each.
struct CardTableFixture : UiFixture {
  engine::Vector2 finger;

  CardTableFixture() {
    engine->app().packagePath = VESPER_PACKAGE_DIR;
    engine::RegisterUIComponents(engine->componentTypes());
    cardtable::RegisterCardTableComponents(engine->componentTypes());
  }

  // "TopUI", stretched over the canvas: the parent the mid-screen messages go under.
  engine::SceneObject& AddTopUI() {
    engine::SceneObject& top = canvasObject.CreateChild("TopUI");
    auto& rect = top.AddComponent<engine::UIRect>();
    rect.set_anchorMin({0, 0});
    rect.set_anchorMax({1, 1});
    rect.set_sizeDelta({0, 0});
    return top;
  }
  // The texts of the mid-screen messages made so far.
  std::vector<std::string> MidMsgTexts() {
    std::vector<std::string> texts;
    if (auto* service = engine->scenes().FindComponent<XUIMidMsg>())
      for (const auto& child : service->sceneObject().children())
        if (auto* m = child->GetComponent<XUIMidMsgAnimator>()) texts.push_back(m->text());
    return texts;
  }

  static engine::Vector2 CentreOf(const engine::SceneObject& object) {
    const engine::Rect r = object.GetComponent<engine::UIRect>()->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void TouchDown(engine::Vector2 at) {
    finger = at;
    input().BeginTouch(0, at);
    Frame();
  }
  void TouchMove(engine::Vector2 by) {
    finger = finger + by;
    input().MoveTouch(0, finger);
    Frame();
  }
  void TouchUp() {
    input().EndTouch(0);
    Frame();
  }
  // Press on `object`, move by `first`, then by `more` (if any), and lift.
  void Swipe(const engine::SceneObject& object, engine::Vector2 first, engine::Vector2 more = {}) {
    TouchDown(CentreOf(object));
    TouchMove(first);
    if (more != engine::Vector2{}) TouchMove(more);
    TouchUp();
  }
};

}  // namespace testing_support
