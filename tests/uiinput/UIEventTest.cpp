/*
 * Tests the UIEvent hub, which turns pointer events on an object into separate callbacks for
 * clicks, presses, long presses and drags. Wire makes each callback append its name to one shared
 * list, so a test can compare the exact order of events, while the hold progress goes to a list of
 * its own. Timing matters throughout: the long press counts game time, the burst guard real time,
 * and the tests choose frame lengths to land on either side of the limits. The remaining tests
 * cover handlers that replace themselves, the lookup through Get and disabled controls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardtable/CardTableComponents.h"
#include "cardtable/CardTableFixture.h"
#include "cardtable/XUIMidMsg.h"
#include "cardtable/XUIMidMsgAnimator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIComponents.h"
#include "uiinput/UIEvent.h"

using Vesper::UIEvent;

namespace {

// The mid-screen messages (the burst guard's tip) have their template from the package and show under "TopUI".
struct UIEventTest : testing::Test, testing_support::CardTableFixture {
  std::vector<std::string> calls;
  // Kept apart from calls because progress arrives many times during a hold and would swamp the
  // order comparisons.
  std::vector<float> downTimes;
  // The tests compare the guard's tip with this text, and the tip needs the "TopUI" object to show
  // under.
  UIEventTest() {
    engine->localisation().Set("BurstClickTips", "操作太频繁了，请稍后再试");
    AddTopUI();
  }
  std::vector<std::string> Tips() { return MidMsgTexts(); }

  UIEvent& Wire(UIEvent& hub) {
    hub.onClick = [this] { calls.push_back("click"); };
    hub.onDown = [this](engine::PointerEvent&) { calls.push_back("down"); };
    hub.onUp = [this](engine::PointerEvent&) { calls.push_back("up"); };
    hub.onEnter = [this] { calls.push_back("enter"); };
    hub.onExit = [this] { calls.push_back("exit"); };
    hub.onLongDown = [this] { calls.push_back("long down"); };
    hub.onLongUp = [this](engine::PointerEvent&) { calls.push_back("long up"); };
    hub.onBeginDrag = [this](engine::SceneObject&, engine::PointerEvent&) { calls.push_back("begin drag"); };
    hub.onDragOut = [this](engine::SceneObject&) { calls.push_back("drag out"); };
    hub.onDownTime = [this](float t) { downTimes.push_back(t); };
    return hub;
  }
  // Getting the hub through the button gives it a control, which clicks depend on; a hub on a bare
  // image delivers none.
  UIEvent& ButtonHub(engine::Vector2 at = {400, 300}) {
    auto& object = Box("button", at, {100, 100});
    return Wire(*UIEvent::Get(&object.AddComponent<engine::Button>()));
  }
  size_t Count(const std::string& what) const { return std::count(calls.begin(), calls.end(), what); }
};

TEST_F(UIEventTest, WithoutASelectableThereIsNoClickButEverythingElseWorks) {
  auto& image = *Box("image", {400, 300}, {100, 100}).GetComponent<engine::Image>();
  UIEvent& hub = Wire(*UIEvent::Get(&image));
  EXPECT_FALSE(hub.btnEvent);
  Frames(30);
  Press({400, 300});
  // Two steps of 10 px stay inside the box (x 350 to 450), so "exit" comes only with the later
  // move away.
  DragTo({400, 300}, {420, 300}, 2);
  Release();
  MoveTo({10, 10});
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "begin drag", "up", "drag out", "exit"}));
  calls.clear();
  Press({400, 300});
  // Held past half a second, so the release reports "long up" in place of "up".
  Frames(40);
  Release();
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "long down", "long up"}));
}

TEST_F(UIEventTest, TheBurstGuardSwallowsAClickWithinATenthOfASecondOfTheLastDeliveredOne) {
  UIEvent& hub = ButtonHub();
  Frames(60);  // a second after start
  // The click falls on the release frame, so its time is the previous one plus both delays.
  auto clickAt = [&](double pressDelay, double releaseDelay) {
    Press({400, 300}, pressDelay);
    Release(releaseDelay);
  };
  clickAt(0.01, 0);     // at 1.01 s
  clickAt(0.04, 0.01);  // at 1.06 s: 0.05 s later
  EXPECT_EQ(Count("click"), 1u);
  // The swallowed click at 1.06 s does not restart the wait: this one comes only 0.07 s after it
  // and is still delivered.
  clickAt(0.06, 0.01);  // at 1.13 s: 0.12 s after the first
  EXPECT_EQ(Count("click"), 2u);
  Frames(20);  // the message service spaces its messages
  EXPECT_EQ(Tips(), (std::vector<std::string>{"操作太频繁了，请稍后再试"}));

  engine->time().set_timeScale(0);  // the guard runs on real time
  // Half a second of real time lets this click through as the third; the next comes 0.02 s later
  // and is swallowed.
  clickAt(0.5, 0);
  clickAt(0.02, 0);
  EXPECT_EQ(Count("click"), 3u);

  hub.canBurstClick = true;
  // The same 0.01 s spacing with the guard off: all three arrive, 3 + 3 = 6.
  for (int i = 0; i < 3; ++i) clickAt(0.01, 0);
  EXPECT_EQ(Count("click"), 6u);
}

TEST_F(UIEventTest, HoldingBecomesALongPressAtHalfASecondOfGameTime) {
  ButtonHub();
  Frames(60);
  Press({400, 300});
  Frames(41);  // 0.7 s held in all
  EXPECT_EQ(Count("down"), 1u);
  EXPECT_EQ(Count("long down"), 1u);
  ASSERT_GE(downTimes.size(), 29u);
  // Index of the last report so far, the 0 sent when the press became long; the reports before it
  // are the rising progress.
  const size_t fired = downTimes.size() - 1;
  EXPECT_EQ(downTimes[fired], 0) << "the frame of the long press reports 0";
  for (size_t i = 1; i < fired; ++i) EXPECT_GT(downTimes[i], downTimes[i - 1]);
  EXPECT_LT(downTimes[fired - 1], 1);
  // The reports are a fraction of the half second, not seconds: 29 of 30 frames give about 0.97,
  // where seconds would give 0.48.
  EXPECT_GT(downTimes[fired - 1], 0.9f);
  Release();
  EXPECT_EQ(calls.back(), "click") << "the release's click is delivered like any other";
  EXPECT_EQ(Count("long up"), 1u);
  EXPECT_EQ(Count("up"), 0u);
  EXPECT_EQ(downTimes.size(), fired + 2) << "nothing more until release, then 0";
  EXPECT_EQ(downTimes.back(), 0);
}

// The handlers' captures live in the field's storage: one read after the field is cleared would be a
// use of freed memory (the sanitizer build reports it).
TEST_F(UIEventTest, OneShotHandlersMayClearTheirOwnFields) {
  UIEvent& hub = ButtonHub();
  Frames(60);
  // 64 characters are too many for the usual small-string buffer, so each handler's copy lives on
  // the heap and a late read is detectable.
  const std::string tag(64, 'u');
  hub.onUp = [&hub, tag, this](engine::PointerEvent&) {
    // Assigning the field destroys the function stored in it, so the hub has to keep the running
    // handler alive elsewhere until it returns.
    hub.onUp = nullptr;
    calls.push_back(tag.substr(0, 2));
  };
  hub.onClick = [&hub, tag, this] {
    hub.onClick = [this] { calls.push_back("later click"); };
    calls.push_back(tag.substr(0, 1));
  };
  Click({400, 300});
  // A third of a second, enough to clear the burst guard before the second click.
  Frames(20);
  Click({400, 300});
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "uu", "u", "down", "later click"}));
}

TEST_F(UIEventTest, AShortPressReleasesWithUpAndStopsTheProgress) {
  ButtonHub();
  Frames(60);
  Press({400, 300});
  Frames(11);
  Release();
  EXPECT_EQ(Count("up"), 1u);
  EXPECT_EQ(Count("long down"), 0u);
  EXPECT_EQ(downTimes.back(), 0);
  // The entry before the closing 0 is the last progress: 12 frames are 0.2 s, or about 0.4 of the
  // way to a long press.
  EXPECT_LT(downTimes[downTimes.size() - 2], 0.5f);
}

TEST_F(UIEventTest, WithTheGameTimeStoppedAPressNeverBecomesLong) {
  ButtonHub();
  Frames(60);
  engine->time().set_timeScale(0);
  Press({400, 300});
  Frames(120);
  Release();
  EXPECT_EQ(Count("long down"), 0u);
  EXPECT_EQ(Count("up"), 1u);
}

TEST_F(UIEventTest, GetGivesOneHubPerObjectAndRefreshesItsControl) {
  auto& object = Box("button", {400, 300}, {100, 100});
  UIEvent* plain = UIEvent::Get(&object);
  EXPECT_FALSE(plain->btnEvent);
  auto& button = object.AddComponent<engine::Button>();
  // Looking up through the image finds the hub made earlier, and the same call picks up the button
  // added since.
  EXPECT_EQ(UIEvent::Get(object.GetComponent<engine::Image>()), plain);
  EXPECT_EQ(plain->btnEvent.get(), &button);
  EXPECT_EQ(plain->tips(), "操作太频繁了，请稍后再试");

  struct Case {
    const char* message;
    UIEvent* (*get)();
  } cases[] = {
      {"UI event go is null !", [] { return UIEvent::Get(static_cast<engine::SceneObject*>(nullptr)); }},
      {"UI event Selectable is null !", [] { return UIEvent::Get(static_cast<engine::Selectable*>(nullptr)); }},
      {"UI event img is null !", [] { return UIEvent::Get(static_cast<engine::Image*>(nullptr)); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, c.message)) << c.message;
  }
}

TEST_F(UIEventTest, ANonInteractableControlDropsClicksOnly) {
  UIEvent& hub = ButtonHub();
  hub.btnEvent->set_interactable(false);
  Frames(60);
  Click({400, 300});
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "up"}));
}

}  // namespace
