/*
 * Drives the mouse and fingers frame by frame at small press-related components and checks what
 * their callbacks report. Input goes in through the fixture's helpers, the engine's frame delivers
 * it to the component under test, and a captured counter or list records the result. Since time
 * moves only with these frames, expected counts follow from the number of frames run. The last two
 * tests cover a size watcher and an invisible cover that takes clicks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/window/CanvasRenderer.h"
#include "ui/UiFixture.h"
#include "uiinput/ButtonExtension.h"
#include "uiinput/DimensionChange.h"
#include "uiinput/EmptyRaycast.h"
#include "uiinput/MouseEvent.h"
#include "launch/Main.h"
#include "uiinput/TextLinkPointerClick.h"

namespace {

struct PressHelpersTest : testing::Test, testing_support::UiFixture {};

// The base fixture is built before these members, so the canvas that Box needs already exists when
// the button is created.
struct HeldButton : PressHelpersTest {
  ButtonExtension& button = Box("button", {400, 300}, {100, 100}).AddComponent<ButtonExtension>();
  int repeats = 0, clicks = 0;
  HeldButton() {
    button.onLongPress.AddListener([this] { ++repeats; });
    button.onClick.AddListener([this] { ++clicks; });
  }
};

TEST_F(HeldButton, HoldingRepeatsEveryHalfSecondThenClicksOnRelease) {
  Press({400, 300});
  // With the frame inside Press this is 103 frames, about 1.72 s: repeats fall at 0.5, 1.0 and 1.5
  // s, and the next would be due at 2.0 s.
  Frames(102);  // 1.7 s
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(clicks, 0);
  Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(repeats, 3);
}

TEST_F(HeldButton, SlidingOffStopsTheRepeatsAndComingBackDoesNotRestartThem) {
  Press({400, 300});
  // About 0.68 s held, so one repeat has fired and the second is still to come.
  Frames(40);
  EXPECT_EQ(repeats, 1);
  MoveTo({10, 10});
  Frames(60);
  MoveTo({400, 300});
  // A second off the button and a second back on it would each bring another repeat if the timer
  // were still running or had restarted.
  Frames(60);
  EXPECT_EQ(repeats, 1);
  Release();
}

TEST_F(HeldButton, WithTheGameTimeStoppedNothingRepeats) {
  engine->time().set_timeScale(0);
  Press({400, 300});
  // Two seconds of frames pass, yet the hold is measured in scaled game time, which stands still.
  Frames(120);
  EXPECT_EQ(repeats, 0);
  Release();
}

TEST_F(PressHelpersTest, ARichTextClickReportsTheLinkUnderThePointerOnly) {
  auto& object = Box(canvasObject, "label", {400, 300}, {300, 40}, false);  // x 250..550
  auto& label = object.AddComponent<engine::RichTextLabel>();
  label.text = "<link=\"7\">go</link> plain";
  label.fontSize = 20;  // without a GUI font, Latin letters are estimated at 10 px
  auto& clicker = object.AddComponent<Vesper::TextLinkPointerClick>();
  std::vector<engine::RichTextLink> got;
  clicker.OnClick = [&](const engine::RichTextLink& link) { got.push_back(link); };
  // 5 px into the label, on the "g": at 10 px a letter the link covers x 250 to 270, so the click
  // at 300 lands in "plain".
  Click({255, 300});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (engine::RichTextLink{"7", "go"}));
  Click({300, 300});
  EXPECT_EQ(got.size(), 1u) << "plain text";
}

// The shell's UI camera comes from the Main found in the scenes: a scene without one gets none made.
TEST_F(PressHelpersTest, ALinkClickOnACameraCanvasInASceneWithoutMainMakesNoMain) {
  auto& camera = engine->scenes().activeScene().CreateObject("UICamera").AddComponent<engine::Camera>();
  auto& canvas = *canvasObject.GetComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::ScreenCamera;
  canvas.worldCamera = &camera;
  auto& object = Box(canvasObject, "label", {400, 300}, {300, 40}, false);
  auto& label = object.AddComponent<engine::RichTextLabel>();
  label.text = "<link=\"7\">go</link> plain";
  // OnClick stays unset here; the check looks at the scenes after the click, not at a reported
  // link.
  object.AddComponent<Vesper::TextLinkPointerClick>();
  Click({255, 300});
  EXPECT_EQ(engine->scenes().FindComponent<Vesper::Main>(), nullptr);
}

TEST_F(PressHelpersTest, MouseEventFiresOncePerPressAnywhere) {
  auto& object = Box("corner", {20, 20}, {10, 10});
  auto& mouse = object.AddComponent<Vesper::MouseEvent>();
  int downs = 0;
  mouse.onDown = [&] { ++downs; };
  // Far outside the object's own square of 15 to 25 px, so the event cannot depend on the pointer
  // being over it.
  Press({700, 500});
  Frames(10);
  Release();
  EXPECT_EQ(downs, 1);
  input().BeginTouch(3, {100, 100});
  Frame();
  input().BeginTouch(4, {200, 100});  // a second finger is no new primary press
  Frame();
  EXPECT_EQ(downs, 2);
}

TEST_F(PressHelpersTest, DimensionChangeReportsEachNewSizeDeltaOnce) {
  auto& object = canvasObject.CreateChild("panel");
  auto& rect = object.AddComponent<engine::UIRect>();
  // Stretched anchors let the rectangle follow the screen, so its real size can change while the
  // size delta stays the same.
  rect.set_anchorMin({0, 0});
  rect.set_anchorMax({1, 1});
  rect.set_sizeDelta({0, 0});
  auto& change = object.AddComponent<DimensionChange>();
  int calls = 0;
  change.callback = [&] { ++calls; };
  Frames(2);
  EXPECT_EQ(calls, 0) << "a size delta of (0, 0) is the one already seen";
  rect.set_sizeDelta({-20, 0});
  Frames(3);
  EXPECT_EQ(calls, 1);
  engine->screen().Resize(1000, 600);  // a new size, the same size delta
  Frames(2);
  EXPECT_EQ(calls, 1);
  rect.set_sizeDelta({-40, 0});
  Frame();
  EXPECT_EQ(calls, 2);
}

TEST_F(PressHelpersTest, EmptyRaycastCatchesPointerEventsAndDrawsNothing) {
  auto& button = Box("button", {400, 300}, {100, 100}).AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Created after the button and on the same parent, it lies on top; it gets no image, so
  // EmptyRaycast alone can make it catch the pointer.
  auto& cover = Box(canvasObject, "cover", {400, 300}, {800, 600}, false);
  cover.AddComponent<Vesper::EmptyRaycast>();
  Click({400, 300});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(events.RaycastAt({400, 300}).object.get(), &cover);
  engine::CanvasRenderer renderer;
  auto drawn = renderer.Collect(engine->scenes(), engine->screen());
  // The single item must be the button's image; the assertion also guards the index on the next
  // line.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].source, &button.sceneObject());
}

}  // namespace
