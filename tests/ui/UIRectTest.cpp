#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/UiFixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

struct Listener : engine::Component, engine::RectSizeListener {
  int notices = 0;
  void OnRectSizeChanged() override { ++notices; }
};

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST(UIRectTest, ScreenPointsBecomeLocalPointsThroughPlacementAndCamera) {
  struct Case {
    const char* name;
    float rotationZ;
    float scale;
    bool camera;  // canvas seen through a camera 100 units to the right, 2 units per pixel
    Vector2 screen;
    Vector2 local;
    bool inside;
  } cases[] = {
      {"plain: centre", 0, 1, false, {400, 300}, {0, 0}, true},
      {"plain: right edge", 0, 1, false, {450, 300}, {50, 0}, true},
      {"plain: outside", 0, 1, false, {451, 300}, {51, 0}, false},
      {"turned 90 degrees", 90, 1, false, {400, 340}, {40, 0}, true},
      {"scaled twice", 0, 2, false, {480, 300}, {40, 0}, true},
      {"camera: centre", 0, 1, true, {400, 300}, {0, 0}, true},
      {"camera: right", 0, 1, true, {440, 300}, {40, 0}, true},
  };
  for (const auto& c : cases) {
    testing_support::UiFixture f;
    const engine::Camera* camera = nullptr;
    if (c.camera) {
      auto& cameraObject = f.scene().CreateObject("UICamera");
      auto& cam = cameraObject.AddComponent<engine::Camera>();
      cam.orthographicSize = 600;  // 1200 units over 600 pixels
      cameraObject.placement().set_position({100, 0, -10});
      f.canvas.renderMode = engine::CanvasRenderMode::ScreenCamera;
      f.canvas.worldCamera = &cam;
      camera = &cam;
    }
    auto& box = f.Box("box", {400, 300}, {100, 60});
    box.placement().set_localEulerAngles({0, 0, c.rotationZ});
    box.placement().set_localScale({c.scale, c.scale, 1});
    auto& rect = *box.GetComponent<engine::UIRect>();
    Vector2 local;
    ASSERT_TRUE(rect.ScreenPointToLocalPoint(c.screen, camera, local)) << c.name;
    ExpectNear(local, c.local, c.name);
    EXPECT_EQ(rect.ContainsScreenPoint(c.screen, camera), c.inside) << c.name;
    Vector3 world;
    ASSERT_TRUE(rect.ScreenPointToWorldPoint(c.screen, camera, world));
    Vector3 back = engine::Camera::WorldToScreen(camera, world);
    ExpectNear({back.x, back.y}, c.screen, c.name);
  }
}

TEST(UIRectTest, LayoutWritesThePlacementAndTakesOverAPlacementMovedInCode) {
  testing_support::UiFixture f;
  auto& box = f.Box("box", {100, 50}, {20, 20});
  auto& rect = *box.GetComponent<engine::UIRect>();
  f.Frame();
  // The canvas is centred on the screen; the box's pivot lies 300, 250 from its centre.
  EXPECT_EQ(box.placement().localPosition(), (Vector3{-300, -250, 0}));
  EXPECT_EQ(box.placement().position(), (Vector3{100, 50, 0}));

  box.placement().set_position({200, 80, 0});
  f.Frame();
  EXPECT_EQ(rect.anchoredPosition(), (Vector2{200, 80}));

  rect.set_anchoredPosition({10, 10});
  f.Frame();
  EXPECT_EQ(box.placement().position(), (Vector3{10, 10, 0}));
}

TEST(UIRectTest, AStretchedRectangleFollowsTheScreenAndNoticesEachNewSizeOnce) {
  testing_support::UiFixture f;
  auto& panel = f.canvasObject.CreateChild("panel");
  auto& rect = panel.AddComponent<engine::UIRect>();
  rect.set_anchorMin({0, 0});
  rect.set_anchorMax({1, 1});
  rect.set_sizeDelta({-40, -40});
  auto& listener = panel.AddComponent<Listener>();
  f.Frames(3);
  EXPECT_EQ(listener.notices, 1);
  EXPECT_EQ(rect.WorldRect(), (engine::Rect{20, 20, 760, 560}));
  f.engine->screen().Resize(1000, 600);
  f.Frames(2);
  EXPECT_EQ(listener.notices, 2);
  EXPECT_EQ(rect.WorldRect(), (engine::Rect{20, 20, 960, 560}));
}

// Grows its parent's rectangle when its own size changes.
struct ParentGrower : engine::Component, engine::RectSizeListener {
  void OnRectSizeChanged() override {
    if (auto* parent = sceneObject().parent()->GetComponent<engine::UIRect>()) parent->set_sizeDelta({300, 200});
  }
};

TEST(UIRectTest, ALayoutPassTakesARectangleChangedByASizeListenerIntoTheRestOfThePass) {
  // The pass hands parent rectangles down; a listener changing one mid-pass must reach the siblings
  // laid out after it in the same frame, not a frame late.
  testing_support::UiFixture f;
  auto& panel = f.canvasObject.CreateChild("panel");
  auto& panelRect = panel.AddComponent<engine::UIRect>();
  panelRect.set_sizeDelta({100, 100});
  auto& first = panel.CreateChild("first");
  first.AddComponent<engine::UIRect>().set_sizeDelta({10, 10});
  first.AddComponent<ParentGrower>();
  auto& second = panel.CreateChild("second");
  auto& secondRect = second.AddComponent<engine::UIRect>();
  secondRect.set_anchorMin({1, 1});
  secondRect.set_anchorMax({1, 1});
  secondRect.set_sizeDelta({0, 0});
  f.Frame();
  // The panel (centred on the 800 x 600 canvas) is 300 x 200 now: its upper right corner is (550, 400).
  ExpectNear(ToVector2(second.placement().position()), {550, 400}, "second's pivot at the grown corner");
}


TEST(UIRectTest, ARectangleScaledToNothingHoldsNoPoint) {
  // Its local space maps every screen point onto its pivot, which the rectangle holds.
  for (bool camera : {false, true}) {
    testing_support::UiFixture f;
    const engine::Camera* cam = nullptr;
    if (camera) {
      auto& cameraObject = f.scene().CreateObject("UICamera");
      auto& c = cameraObject.AddComponent<engine::Camera>();
      cameraObject.placement().set_position({0, 0, -10});
      f.canvas.renderMode = engine::CanvasRenderMode::ScreenCamera;
      f.canvas.worldCamera = &c;
      cam = &c;
    }
    auto& box = f.Box("box", {400, 300}, {100, 60});
    box.placement().set_localScale({0, 0, 1});
    f.Frame();
    const auto& rect = *box.GetComponent<engine::UIRect>();
    EXPECT_FALSE(rect.ContainsScreenPoint({10, 10}, cam)) << (camera ? "camera" : "overlay");
    EXPECT_FALSE(rect.ContainsScreenPoint({400, 300}, cam)) << (camera ? "camera" : "overlay");
    EXPECT_FALSE(f.events.RaycastAt({10, 10})) << (camera ? "camera" : "overlay");
  }
}

TEST(UIRectTest, ACanvasSeenThroughAMovedCameraFollowsItBeforeTheNextLayout) {
  // The canvas stands in front of its camera: kept results from before the move must not answer.
  testing_support::UiFixture f;
  auto& cameraObject = f.scene().CreateObject("UICamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = 300;  // one unit a pixel on the 600-pixel screen
  cameraObject.placement().set_position({0, 0, -10});
  f.canvas.renderMode = engine::CanvasRenderMode::ScreenCamera;
  f.canvas.worldCamera = &camera;
  auto& box = f.Box("box", {100, 100}, {40, 40});
  f.Frame();
  auto hit = f.events.RaycastAt({100, 100});
  ASSERT_TRUE(hit && hit.object.get() == &box);
  cameraObject.placement().set_position({500, 200, -10});
  hit = f.events.RaycastAt({100, 100});
  EXPECT_TRUE(hit && hit.object.get() == &box) << "the box stays where it shows";
  camera.orthographicSize = 600;  // two units a pixel: the canvas scales with it and still fills the screen
  hit = f.events.RaycastAt({100, 100});
  EXPECT_TRUE(hit && hit.object.get() == &box) << "after the camera's size changed";
}

// Scales its parent's rectangle with its own size: 30 x 20 times it.
struct ParentScaler : engine::Component, engine::RectSizeListener {
  void OnRectSizeChanged() override {
    auto* own = GetComponent<engine::UIRect>();
    if (auto* parent = sceneObject().parent()->GetComponent<engine::UIRect>())
      parent->set_sizeDelta({own->sizeDelta().x * 30, own->sizeDelta().y * 20});
  }
};

TEST(UIRectTest, AListenerChangingAParentInALaterPassStillReachesTheSiblingsInTheSameFrame) {
  // Later passes visit only what changed: the sibling after the listener was not marked itself.
  testing_support::UiFixture f;
  auto& panel = f.canvasObject.CreateChild("panel");
  panel.AddComponent<engine::UIRect>();
  auto& first = panel.CreateChild("first");
  auto& firstRect = first.AddComponent<engine::UIRect>();
  firstRect.set_sizeDelta({10, 10});
  first.AddComponent<ParentScaler>();
  auto& second = panel.CreateChild("second");
  auto& secondRect = second.AddComponent<engine::UIRect>();
  secondRect.SetAnchors({1, 1}, {1, 1});
  secondRect.set_sizeDelta({0, 0});
  f.Frames(2);
  ExpectNear(ToVector2(second.placement().position()), {550, 400}, "first pass");
  firstRect.set_sizeDelta({20, 20});  // the panel becomes 600 x 400
  f.Frame();
  ExpectNear(ToVector2(second.placement().position()), {700, 500}, "the pass after the change");
}

// One box anchored at the canvas's lower left, hit at its old place (filling the kept results) before
// each kind of change that moves, shows, uncovers or resizes it.
TEST(UIRectTest, AChangeOfEachKindIsHitAtTheNewPlaceInTheNextEventAndLaidOutInTheNextFrame) {
  struct Objects {
    testing_support::UiFixture& f;
    engine::SceneObject& box;
    engine::UIRect& rect;
    engine::SceneObject& shifted;  // a stretched rectangle 200 pixels to the right
    engine::SceneObject& cover;    // over the box's first place, drawn above it (inactive unless set up)
  };
  struct Case {
    const char* name;
    std::function<void(Objects&)> setUp, change;
    Vector2 before, now;  // a point the box covered before (and no longer does), one it covers now
    Vector2 placed;       // the box's pivot afterwards
    int notices;          // size-change notices of the box after the change has settled
  } cases[] = {
      {"rectangle setter", {}, [](Objects& o) { o.rect.set_anchoredPosition({300, 100}); }, {100, 100}, {300, 100}, {300, 100}, 1},
      {"size setter", {}, [](Objects& o) { o.rect.set_sizeDelta({300, 40}); }, {240, 100}, {240, 100}, {100, 100}, 2},
      {"placement setter", {}, [](Objects& o) { o.box.placement().set_position({300, 100, 0}); }, {100, 100}, {300, 100}, {300, 100}, 1},
      {"reparent", {}, [](Objects& o) { o.box.placement().SetParent(&o.shifted.placement()); }, {100, 100}, {300, 100}, {300, 100}, 1},
      {"activation",
       [](Objects& o) {
         o.box.SetActive(false);
         o.f.Frame();
         o.rect.set_anchoredPosition({300, 100});
       },
       [](Objects& o) { o.box.SetActive(true); }, {100, 100}, {300, 100}, {300, 100}, 1},
      {"sibling order", [](Objects& o) { o.cover.SetActive(true); }, [](Objects& o) { o.box.placement().SetAsLastSibling(); },
       {100, 100}, {100, 100}, {100, 100}, 1},
      {"becomes a raycast target", [](Objects& o) { o.box.GetComponent<engine::Image>()->set_raycastTarget(false); },
       [](Objects& o) { o.box.GetComponent<engine::Image>()->set_raycastTarget(true); }, {100, 100}, {100, 100},
       {100, 100}, 1},
      {"canvas scale",
       [](Objects& o) { o.f.canvasObject.AddComponent<engine::CanvasScaler>().referenceResolution = {800, 600}; },
       [](Objects& o) { o.f.canvasObject.GetComponent<engine::CanvasScaler>()->referenceResolution = {400, 300}; },
       {100, 100}, {200, 200}, {200, 200}, 1},
      {"scaler match",
       [](Objects& o) {
         auto& scaler = o.f.canvasObject.AddComponent<engine::CanvasScaler>();
         scaler.referenceResolution = {400, 600};
         scaler.matchWidthOrHeight = 1;  // by height: one unit a pixel
       },
       [](Objects& o) { o.f.canvasObject.GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0; },
       {100, 100}, {200, 200}, {200, 200}, 1},
      {"screen size", [](Objects& o) { o.rect.SetAnchors({1, 0}, {1, 0}); o.rect.set_anchoredPosition({-700, 100}); },
       [](Objects& o) { o.f.engine->screen().Resize(1000, 600); }, {100, 100}, {300, 100}, {300, 100}, 1},
  };
  for (bool raycastFirst : {true, false}) {
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + (raycastFirst ? ", raycast before the frame" : ", frame first");
      testing_support::UiFixture f;
      auto& shifted = f.canvasObject.CreateChild("shifted");
      auto& shiftedRect = shifted.AddComponent<engine::UIRect>();
      shiftedRect.SetAnchors({0, 0}, {1, 1});
      shiftedRect.set_sizeDelta({0, 0});
      shiftedRect.set_anchoredPosition({200, 0});
      auto& box = f.Box("box", {100, 100}, {40, 40});
      auto& cover = f.Box("cover", {100, 100}, {40, 40});
      cover.SetActive(false);
      auto& listener = box.AddComponent<Listener>();
      Objects o{f, box, *box.GetComponent<engine::UIRect>(), shifted, cover};
      if (c.setUp) c.setUp(o);
      f.Frame();
      // Results kept from before the change must not answer after it.
      auto hit = f.events.RaycastAt(c.now);
      EXPECT_FALSE(hit && hit.object.get() == &box) << name << ": not there yet";
      (void)f.events.RaycastAt(c.before);
      c.change(o);
      if (!raycastFirst) {
        f.Frame();
        ExpectNear(ToVector2(box.placement().position()), c.placed, name.c_str());
      }
      hit = f.events.RaycastAt(c.now);
      EXPECT_TRUE(hit && hit.object.get() == &box) << name << ": the box is hit at its new place";
      if (c.before != c.now) {
        hit = f.events.RaycastAt(c.before);
        EXPECT_FALSE(hit && hit.object.get() == &box) << name << ": nor at its old place";
      }
      f.Frames(3);
      ExpectNear(ToVector2(box.placement().position()), c.placed, name.c_str());
      EXPECT_EQ(listener.notices, c.notices) << name;
    }
  }
}

}  // namespace
