/*
 * These tests pin down how UtilsClass looks up child components by path, fits a layout to the
 * screen's safe area and resets placements. Each test gets its own engine and log capture from the
 * fixture, builds a few objects in the scene and then calls the static helper on their placement
 * nodes. Results are read back from those nodes or components, and the captured log shows whether
 * a call reported an error or stayed silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "common/UtilsClass.h"
#include "support/LogCapture.h"

namespace {

using engine::LogType;
using engine::UIRect;
using engine::Vector2;
using engine::Vector3;
using Vesper::UtilsClass;

class UtilsClassPlacementTest : public ::testing::Test {
 protected:
  const std::vector<testing_support::LogCapture::Record>& logs() const { return log.records(); }

  // Declared before the log because the capture is constructed from this fixture's engine; members
  // are destroyed in reverse, so the capture also goes before the engine.
  testing_support::EngineFixture fixture;
  testing_support::LogCapture log{*fixture.engine};
};

TEST_F(UtilsClassPlacementTest, ChildComponentByPathInEitherArgumentOrder) {
  engine::SceneObject& panel = fixture.scene().CreateObject("panel");
  engine::SceneObject& leaf = panel.CreateChild("a").CreateChild("b");
  UIRect& rect = leaf.AddComponent<UIRect>();
  const engine::PlacementNode* node = &panel.placement();

  // The path is relative to the node passed in, so "a/b" starts below panel and does not name it.
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>(node, "a/b", true), &rect);
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>("a/b", node, true), &rect);
  // The path exists but carries no component of that kind: nothing, and nothing to report.
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>(node, "a", true), nullptr);
  // The object at "a/b" holds a UIRect, so asking for a Canvas there must yield null instead of
  // the wrong component.
  EXPECT_EQ(UtilsClass::GetChildComponent<engine::Canvas>(node, "a/b", true), nullptr);
  EXPECT_TRUE(logs().empty());
}

TEST_F(UtilsClassPlacementTest, MissingChildIsLoggedOnlyWhenAsked) {
  engine::SceneObject& panel = fixture.scene().CreateObject("panel");
  panel.CreateChild("a").AddComponent<UIRect>();

  // The last argument switches reporting on; with false, a path that breaks at its last step and
  // one that breaks at its first both stay silent.
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>(&panel.placement(), "a/missing", false), nullptr);
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>("b", &panel.placement(), false), nullptr);
  EXPECT_TRUE(logs().empty());

  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>(&panel.placement(), "a/missing", true), nullptr);
  // A fatal check, since the next lines index the first record.
  ASSERT_EQ(logs().size(), 1u);
  EXPECT_EQ(logs()[0].message, "Get Child Error: a/missing");
  EXPECT_EQ(logs()[0].type, LogType::Error);
}

// A null node is treated as nothing to search, unlike a missing child: even with reporting on,
// neither argument order logs.
TEST_F(UtilsClassPlacementTest, NoNodeGivesNothingSilently) {
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>(nullptr, "a", true), nullptr);
  EXPECT_EQ(UtilsClass::GetChildComponent<UIRect>("a", nullptr, true), nullptr);
  EXPECT_TRUE(logs().empty());
}

// Plain pointers into the scene, which owns the objects; they hold only while that scene exists.
struct FitLayout {
  engine::Canvas* canvas;
  engine::SceneObject* view;
  UIRect* root;
};

// Builds canvas, "loading" and "@root" in a chain. The root starts fully stretched, from (0,0) to
// (1,1), so a test can tell an untouched root from a fitted one.
FitLayout MakeLayout(engine::Scene& scene) {
  engine::SceneObject& canvasObject = scene.CreateObject("canvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::SceneObject& view = canvasObject.CreateChild("loading");
  view.AddComponent<UIRect>();
  auto& root = view.CreateChild("@root").AddComponent<UIRect>();
  root.set_anchorMin({0, 0});
  root.set_anchorMax({1, 1});
  return {&canvas, &view, &root};
}

TEST_F(UtilsClassPlacementTest, FitScreenAnchorsRootToTheSafeArea) {
  engine::Screen& screen = fixture.engine->screen();
  screen.Resize(1080, 2400);
  screen.safeArea = {0, 80, 1080, 2200};  // a notch at the top, a gesture bar at the bottom
  const FitLayout layout = MakeLayout(fixture.scene());

  UtilsClass::FitScreen(layout.view->placement(), *layout.canvas);
  // The anchors are the area's edges divided by the canvas size: the bottom is 80 / 2400 and the
  // top (80 + 2200) / 2400. The extra parentheses keep the comma inside the braces from splitting
  // the macro's arguments.
  EXPECT_EQ(layout.root->anchorMin(), (Vector2{0, 80.0f / 2400}));
  EXPECT_EQ(layout.root->anchorMax(), (Vector2{1, 2280.0f / 2400}));
}

TEST_F(UtilsClassPlacementTest, FitScreenUsesTheCanvasPixelRectangle) {
  engine::Screen& screen = fixture.engine->screen();
  screen.Resize(2400, 1080);
  screen.safeArea = {100, 0, 2200, 1080};
  const FitLayout layout = MakeLayout(fixture.scene());
  // Half the screen's size in both directions, so dividing by the screen instead of the canvas
  // would give other anchors.
  layout.canvas->set_pixelRect({0, 0, 1200, 540});

  UtilsClass::FitScreen(layout.view->placement(), *layout.canvas);
  EXPECT_EQ(layout.root->anchorMin(), (Vector2{100.0f / 1200, 0}));
  // The right edge is 100 + 2200 = 2300 over 1200 and the top 1080 / 540 = 2, so anchors beyond 1
  // are kept and not clamped.
  EXPECT_EQ(layout.root->anchorMax(), (Vector2{2300.0f / 1200, 1080.0f / 540}));
}

TEST_F(UtilsClassPlacementTest, FitScreenLeavesLayoutsWithoutRootOrAreaAlone) {
  // An area well inside the screen, so that a fit made by mistake would move the anchors visibly.
  fixture.engine->screen().safeArea = {10, 20, 100, 100};
  const FitLayout layout = MakeLayout(fixture.scene());
  engine::SceneObject& other = fixture.scene().CreateObject("no-root");
  UtilsClass::FitScreen(other.placement(), *layout.canvas);
  EXPECT_TRUE(logs().empty());

  // A canvas without width or height would mean dividing by zero; the root must keep its full
  // stretch.
  layout.canvas->set_pixelRect({0, 0, 0, 0});
  UtilsClass::FitScreen(layout.view->placement(), *layout.canvas);
  EXPECT_EQ(layout.root->anchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(layout.root->anchorMax(), (Vector2{1, 1}));
}

// Moves position, scale and rotation away from their reset values, so that a part left out of a
// reset shows up.
void Displace(engine::PlacementNode& node) {
  node.set_localPosition({1, 2, 3});
  node.set_localScale({2, 3, 4});
  node.set_localEulerAngles({0, 0, 45});
}

void ExpectNoRotation(const engine::PlacementNode& node) {
  const Vector3 angles = node.localEulerAngles();
  EXPECT_NEAR(angles.x, 0, 1e-4f);
  EXPECT_NEAR(angles.y, 0, 1e-4f);
  EXPECT_NEAR(angles.z, 0, 1e-4f);
}

TEST_F(UtilsClassPlacementTest, ResetLocalClearsPositionScaleAndRotation) {
  engine::PlacementNode& node = fixture.scene().CreateObject("node").placement();
  Displace(node);
  UtilsClass::ResetLocal(node);
  EXPECT_EQ(node.localPosition(), Vector3::Zero());
  EXPECT_EQ(node.localScale(), Vector3::One());
  ExpectNoRotation(node);
}

TEST_F(UtilsClassPlacementTest, ResetTransformKeepsWhatTheFlagsSay) {
  // Covers all four flag combinations, each on a newly created node so that no state carries over.
  for (bool selfRotation : {false, true}) {
    for (bool selfScale : {false, true}) {
      SCOPED_TRACE(testing::Message() << "selfRotation " << selfRotation << ", selfScale " << selfScale);
      engine::PlacementNode& node = fixture.scene().CreateObject("node").placement();
      Displace(node);
      // Taken after the displacement and before the reset, as this is the value a kept rotation
      // must equal exactly.
      const engine::Rotation rotation = node.localRotation();
      UtilsClass::ResetTransform(node, selfRotation, selfScale);
      EXPECT_EQ(node.localPosition(), Vector3::Zero());
      if (selfRotation)
        EXPECT_EQ(node.localRotation(), rotation);
      else
        ExpectNoRotation(node);
      EXPECT_EQ(node.localScale(), selfScale ? (Vector3{2, 3, 4}) : Vector3::One());
    }
  }
}

}  // namespace
