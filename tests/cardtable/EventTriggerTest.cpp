#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTableFixture.h"
#include "cardtable/CDragOnCard.h"
#include "uiinput/HotFixEventTrigger.h"

namespace {

using Journal = std::vector<std::string>;

struct EventTriggerTest : testing::Test, testing_support::CardTableFixture {
  engine::SceneObject& pad = Box("pad", {100, 100}, {80, 80});
  HotFixEventTrigger& trigger = pad.AddComponent<HotFixEventTrigger>();
  Journal seen;

  EventTriggerTest() {
    trigger.onPointDown = [this](engine::PointerEvent& e) {
      seen.push_back("down " + std::to_string(int(e.position.x)));
    };
    trigger.onPointUp = [this](engine::PointerEvent&) { seen.push_back("up"); };
    trigger.onEndDrag = [this](engine::PointerEvent&) { seen.push_back("end drag"); };
  }
};

TEST_F(EventTriggerTest, PressAndReleaseReachTheModulesHandlersWithTheEvent) {
  Click({100, 100});
  EXPECT_EQ(seen, (Journal{"down 100", "up"}));
}

TEST_F(EventTriggerTest, TheEndOfADragOnItsObjectReachesItAndUnsetHandlersAreSkipped) {
  pad.AddComponent<CDragOnCard>();  // what makes the object draggable
  trigger.onPointUp = nullptr;
  Swipe(pad, {12, 0}, {20, 0});
  EXPECT_EQ(seen, (Journal{"down 100", "end drag"}));
}

// A one-shot handler that clears its own field while it runs: its captures must stay alive to the
// end of the call (the address sanitizer build shows a freed closure otherwise).
TEST_F(EventTriggerTest, AHandlerThatClearsItselfFinishesAndIsNotCalledAgain) {
  const std::string label = "down once";
  trigger.onPointDown = [this, label](engine::PointerEvent&) {
    trigger.onPointDown = nullptr;
    seen.push_back(label);
  };
  Click({100, 100});
  Click({100, 100});
  EXPECT_EQ(seen, (Journal{"down once", "up", "up"}));
}

}  // namespace
