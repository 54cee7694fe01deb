/*
 * Drives the UI event system with simulated mouse and touch input and checks which objects receive
 * which events, and in what order. Recorder components append to one shared journal; a test acts
 * through the fixture's pointer helpers, then calls Take() to compare and empty the journal.
 * Positions are screen pixels, and an element is described by its centre and size. The cases cover
 * clicks, drags, raycast order, selection, touches, and handlers that throw or destroy their own
 * object in the middle of an event.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RaycastFilter.h"
#include "ui/UiFixture.h"

using engine::Vector2;

namespace {

// Writes every event it gets into a shared journal as "name:event".
struct Recorder : engine::EventTrigger {
  // Must be set before the first event arrives, since Note() uses it without a check; Record()
  // does that.
  std::vector<std::string>* journal = nullptr;
  // Optional hook that lets a test act from inside a handler, for example throw or destroy the
  // object.
  std::function<void(const std::string&)> onEvent;
  // The entry is written before the hook runs, so an event is journaled even when its hook throws
  // or destroys the object.
  void Note(const char* what) {
    std::string entry = sceneObject().name() + ":" + what;
    journal->push_back(entry);
    if (onEvent) onEvent(entry);
  }
  void OnPointerEnter(engine::PointerEvent&) override { Note("enter"); }
  void OnPointerExit(engine::PointerEvent&) override { Note("exit"); }
  void OnPointerDown(engine::PointerEvent&) override { Note("down"); }
  void OnPointerUp(engine::PointerEvent&) override { Note("up"); }
  void OnPointerClick(engine::PointerEvent&) override { Note("click"); }
  void OnBeginDrag(engine::PointerEvent&) override { Note("begin drag"); }
  void OnDrag(engine::PointerEvent&) override { Note("drag"); }
  void OnEndDrag(engine::PointerEvent&) override { Note("end drag"); }
  void OnDrop(engine::PointerEvent&) override { Note("drop"); }
  void OnSelect(engine::EventRecord&) override { Note("select"); }
  void OnDeselect(engine::EventRecord&) override { Note("deselect"); }
};

// Refuses the pointer at any position, so a raycast passes through the element that carries it to
// the one below.
struct RejectAll : engine::Component, engine::RaycastFilter {
  bool IsRaycastLocationValid(Vector2, const engine::Camera*) override { return false; }
};

struct EventSystemTest : testing::Test, testing_support::UiFixture {
  std::vector<std::string> journal;
  // Adds a new Recorder on each call: two calls on one object journal each event twice, which some
  // tests use to get two receivers.
  Recorder& Record(engine::SceneObject& object) {
    auto& r = object.AddComponent<Recorder>();
    r.journal = &journal;
    return r;
  }
  // Hands over the entries and leaves the journal empty, so the next expectation sees just what
  // happened since.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Journal = std::vector<std::string>;

TEST_F(EventSystemTest, APressAndReleaseOverOneElementClicksIt) {
  auto& panel = Box("panel", {400, 300}, {300, 200});
  auto& button = Box(panel, "button", {0, 0}, {100, 50});
  Record(panel);
  Record(button);
  MoveTo({400, 300});
  EXPECT_EQ(Take(), (Journal{"panel:enter", "button:enter"})) << "outermost first";
  Press({400, 300});
  Release();
  EXPECT_EQ(Take(), (Journal{"button:down", "button:up", "button:click"})) << "the innermost handler takes the press";
  // The panel spans x 250..550 and the button 350..450, so at x 300 only the button is left.
  MoveTo({300, 300});  // still inside the panel
  EXPECT_EQ(Take(), (Journal{"button:exit"}));
  MoveTo({10, 10});
  EXPECT_EQ(Take(), (Journal{"panel:exit"}));
}

TEST_F(EventSystemTest, AReleaseElsewhereOrAfterADragIsNoClick) {
  auto& a = Box("a", {200, 300}, {100, 100});
  auto& b = Box("b", {600, 300}, {100, 100});
  auto& clicks = a.AddComponent<engine::Button>();
  int clicked = 0;
  clicks.onClick.AddListener([&] { ++clicked; });
  Record(b);
  Press({200, 300});
  // The press began on a and the release comes over b, 400 px away, so a's button must not count a
  // click.
  MoveTo({600, 300});
  Release();
  EXPECT_EQ(clicked, 0);
  // Throws away what b logged while the pointer arrived and was released there, so that the next
  // check holds one full click.
  Take();
  Press({600, 300});
  Release();
  EXPECT_EQ(Take(), (Journal{"b:down", "b:up", "b:click"}));
}

TEST_F(EventSystemTest, DragsStartPastTheThresholdAndEndWithADropOnWhatLiesBelow) {
  auto& card = Box("card", {200, 300}, {100, 100});
  auto& zone = Box("zone", {600, 300}, {100, 100});
  Record(card);
  Record(zone);
  Press({200, 300});
  Take();
  MoveTo({205, 300});
  EXPECT_EQ(Take(), Journal{}) << "5 px is below the 10 px threshold";
  // The distance counts from the press, not from the last move: 212 - 200 = 12 px is past the
  // threshold, though this step alone is 7 px.
  MoveTo({212, 300});
  EXPECT_EQ(Take(), (Journal{"card:begin drag", "card:drag"}));
  // The two steps stop at x 406 and 600. The first lies between the card (150..250) and the zone
  // (550..650), so the card is left before the zone is entered.
  DragTo({212, 300}, {600, 300}, 2);
  EXPECT_EQ(Take(), (Journal{"card:exit", "card:drag", "zone:enter", "card:drag"}));
  Release();
  // The drop reaches the zone before the card's drag ends, and no click follows a drag.
  EXPECT_EQ(Take(), (Journal{"card:up", "zone:drop", "card:end drag"}));
}

TEST_F(EventSystemTest, RaycastsTakeTheTopmostElementThatAcceptsThePointer) {
  using Obj = engine::SceneObject;
  using Fix = testing_support::UiFixture;
  struct Case {
    const char* name;
    // Changes one thing about two equal, overlapping boxes before the ray is cast.
    std::function<void(engine::SceneObject& top, engine::SceneObject& below, UiFixture& f)> setUp;
    const char* hit;
  } cases[] = {
      {"later sibling is on top", [](Obj&, Obj&, Fix&) {}, "top"},
      {"not a raycast target", [](Obj& top, Obj&, Fix&) { top.GetComponent<engine::Image>()->set_raycastTarget(false); }, "below"},
      {"group lets rays through", [](Obj& top, Obj&, Fix&) { top.AddComponent<engine::CanvasGroup>().blocksRaycasts = false; }, "below"},
      {"filter rejects", [](Obj& top, Obj&, Fix&) { top.AddComponent<RejectAll>(); }, "below"},
      {"layer outside the mask", [](Obj& top, Obj&, Fix& f) {
         top.set_layer(3);
         // Clears bit 3 and leaves the other layers in the mask.
         f.events.raycastMask = ~(1u << 3);
       }, "below"},
      {"inactive", [](Obj& top, Obj&, Fix&) { top.SetActive(false); }, "below"},
      {"canvas sorted above", [](Obj&, Obj& below, Fix& f) {
         auto& other = f.scene().CreateObject("Overlay");
         other.AddComponent<engine::Canvas>().sortingOrder = 5;
         auto& high = f.Box(other, "high", {0, 0}, {50, 50});  // the screen's centre
         (void)high;
         (void)below;
       }, "high"},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps a changed mask or an extra canvas out of the next one.
    testing_support::UiFixture f;
    auto& below = f.Box("below", {400, 300}, {100, 100});
    auto& top = f.Box("top", {400, 300}, {100, 100});
    c.setUp(top, below, f);
    f.Frame();
    auto hit = f.events.RaycastAt({400, 300});
    // Must stop the test on a miss, because the next line reads the hit object.
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit.object->name(), c.hit) << c.name;
  }
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedWithItsStackAndTheNextHandlerRuns) {
  auto& button = Box("button", {400, 300}, {100, 100});
  auto& first = Record(button);
  Record(button);
  // Only the first recorder throws. Both still journal the press, hence the count of 2 below.
  first.onEvent = [](const std::string& e) {
    if (e == "button:down") throw std::runtime_error("boom");
  };
  Press({400, 300});
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "button:down"), 2);
  EXPECT_TRUE(Logged(engine::LogType::Exception, "UI event pointer down on \"button\""));
  EXPECT_TRUE(Logged(engine::LogType::Exception, "threw: boom"));
  EXPECT_TRUE(Logged(engine::LogType::Exception, "at ")) << "the call stack";
}

TEST_F(EventSystemTest, EventsForADestroyedObjectAreDropped) {
  auto& button = Box("button", {400, 300}, {100, 100});
  auto& recorder = Record(button);
  // The object goes away while its own press is being delivered, so the second recorder must miss
  // the "down" that the first one got.
  recorder.onEvent = [&](const std::string& e) {
    if (e == "button:down") engine::Destroy(button);
  };
  Record(button);  // a second receiver on the same object
  Press({400, 300});
  EXPECT_EQ(Take(), (Journal{"button:enter", "button:enter", "button:down"})) << "nothing after the destroy";
  Release();
  EXPECT_EQ(Take(), Journal{});

  auto& other = Box("other", {400, 300}, {100, 100});
  Record(other);
  Press({400, 300});
  Take();
  // The press on this object is still open here. The release and the move away must find nobody to
  // send up, click or exit to.
  engine->DestroyImmediate(other);  // freed between the press and the release
  Release();
  MoveTo({10, 10});
  EXPECT_EQ(Take(), Journal{});
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects) {
  auto& field = Box("field", {200, 300}, {100, 100});
  field.AddComponent<engine::Selectable>();
  Record(field);
  // Has no Selectable, so pressing it clears the selection instead of moving it.
  Box("plain", {600, 300}, {100, 100});
  Click({200, 300});
  EXPECT_EQ(events.currentSelectedObject(), &field);
  Click({600, 300});
  EXPECT_EQ(events.currentSelectedObject(), nullptr);
  auto log = Take();
  // Searched for rather than compared whole, because the clicks also journal enter, down and other
  // events.
  EXPECT_NE(std::find(log.begin(), log.end(), "field:select"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "field:deselect"), log.end());
}

TEST_F(EventSystemTest, FingersArePointersOfTheirOwn) {
  auto& a = Box("a", {200, 300}, {100, 100});
  auto& b = Box("b", {600, 300}, {100, 100});
  Record(a);
  Record(b);
  input().BeginTouch(1, {200, 300});
  input().BeginTouch(2, {600, 300});
  Frame();
  // Events come grouped by finger: all of finger 1, then all of finger 2.
  EXPECT_EQ(Take(), (Journal{"a:enter", "a:down", "b:enter", "b:down"}));
  input().EndTouch(1);
  input().EndTouch(2);
  Frame();
  // A lifted finger also leaves its element, so an exit follows the click; the mouse in the first
  // test stays over the button and gets none.
  EXPECT_EQ(Take(), (Journal{"a:up", "a:click", "a:exit", "b:up", "b:click", "b:exit"}));
}

}  // namespace
