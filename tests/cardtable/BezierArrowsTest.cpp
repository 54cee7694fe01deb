#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "CardTableFixture.h"
#include "cardtable/BezierArrows.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Vesper::BezierArrows;

const engine::Color kTemplateColor{0.2f, 0.4f, 0.6f, 1};

std::shared_ptr<engine::SceneObjectTemplate> Segment(const char* name) {
  nlohmann::json doc = {{"name", name},
                        {"root",
                         {{"name", name},
                          {"components",
                           {{{"type", "UIRect"}, {"fields", {{"sizeDelta", {20, 20}}}}},
                            {{"type", "Image"}, {"fields", {{"color", {0.2, 0.4, 0.6, 1}}}}}}}}}};
  return std::make_shared<engine::SceneObjectTemplate>(name, name, std::move(doc));
}

struct BezierArrowsTest : testing::Test, testing_support::CardTableFixture {
  engine::SceneObject& source = Box("source", {300, 200}, {100, 100});
  engine::SceneObject& arrowObject = canvasObject.CreateChild("arrow");

  BezierArrows& MakeArrow(int segments = 20) {
    arrowObject.SetActive(false);
    arrowObject.AddComponent<engine::UIRect>().set_sizeDelta({0, 0});
    arrowObject.AddComponent<engine::Canvas>();
    auto& arrow = arrowObject.AddComponent<BezierArrows>();
    arrow.arrowNodeTemplate.asset = Segment("node");
    arrow.arrowHeadTemplate.asset = Segment("head");
    arrow.arrowNodeNum = segments;
    return arrow;
  }
  // The arrow shown on `source`, the pointer `offset` pixels from the source's centre, after a frame.
  BezierArrows& AimedBy(Vector2 offset) {
    BezierArrows& arrow = MakeArrow();
    arrow.Show(source.placement());
    MoveTo(CentreOf(source) + offset);
    return arrow;
  }
  const engine::SceneObject& Entry(int i) const { return *arrowObject.children().at(i); }
  float Turn(int i) const { return Entry(i).placement().rotation().ToEuler().z; }
  float Scale(int i) const { return Entry(i).placement().localScale().x; }
  Vector3 Position(int i) const { return Entry(i).placement().localPosition(); }
  void TestBody() override {}  // lets a table test make one fixture per row
  Vector3 headBefore;
};

TEST_F(BezierArrowsTest, TwentyOneEntriesFromTheOriginToThePointer) {
  AimedBy({-150, 220});
  ASSERT_EQ(arrowObject.children().size(), 21u);
  EXPECT_NEAR(Position(20).x, -150, 1e-3f);
  EXPECT_NEAR(Position(20).y, 220, 1e-3f);
  EXPECT_FLOAT_EQ(Scale(20), 0.7f);
  EXPECT_EQ(Position(0), (Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(Scale(0), 0.28f);
  EXPECT_EQ(Entry(0).placement().localScale().z, 1);
  for (int i = 0; i < 21; ++i) EXPECT_TRUE(Entry(i).activeSelf()) << i;
}

TEST_F(BezierArrowsTest, StraightUpTheEntriesAfterThePeakAreTurnedRound) {
  AimedBy({0, 100});
  EXPECT_NEAR(Position(14).y, 112.7f, 0.05f);
  for (int i = 0; i <= 14; ++i) EXPECT_NEAR(Turn(i), 0, 1e-3f) << i;
  for (int i = 15; i <= 20; ++i) EXPECT_NEAR(std::fabs(Turn(i)), 180, 1e-3f) << i;
}

TEST_F(BezierArrowsTest, AFingerLeadsTheArrowAndALiftedOneLeavesItUntilTheMouseMoves) {
  BezierArrows& arrow = MakeArrow();
  arrow.Show(source.placement());
  MoveTo(CentreOf(source) + Vector2{50, 50});
  TouchDown(CentreOf(source) + Vector2{-120, 80});
  EXPECT_NEAR(Position(20).x, -120, 1e-3f);
  EXPECT_NEAR(Position(20).y, 80, 1e-3f);
  TouchMove({20, 10});
  EXPECT_NEAR(Position(20).x, -100, 1e-3f);
  TouchUp();
  Frame();
  EXPECT_NEAR(Position(20).x, -100, 1e-3f) << "the lifted finger's place, not the resting mouse";
  EXPECT_NEAR(Position(20).y, 90, 1e-3f);
  MoveTo(CentreOf(source) + Vector2{30, 40});
  EXPECT_NEAR(Position(20).x, 30, 1e-3f);
  EXPECT_NEAR(Position(20).y, 40, 1e-3f);
}

TEST_F(BezierArrowsTest, SetColorSkipsTheColourAlreadyApplied) {
  BezierArrows& arrow = AimedBy({0, 100});
  auto image = [&](int i) { return Entry(i).GetComponent<engine::Image>(); };
  arrow.SetColor({0, 0, 0, 0});  // the initial colour: the templates' colour stays
  EXPECT_EQ(image(3)->color, kTemplateColor);
  const engine::Color red{1, 0, 0, 1};
  arrow.SetColor(red);
  EXPECT_EQ(image(0)->color, red);
  EXPECT_EQ(image(20)->color, red);
  image(3)->color = kTemplateColor;
  arrow.SetColor(red);
  EXPECT_EQ(image(3)->color, kTemplateColor);
}

TEST_F(BezierArrowsTest, ShowOnAnotherParentKeepsTheLocalPlacementAndHideSwitchesTheCanvasOff) {
  BezierArrows& arrow = AimedBy({0, 100});
  auto& other = Box("other", {600, 400}, {100, 100});
  arrow.Show(other.placement());
  EXPECT_EQ(arrowObject.parent(), &other);
  const Vector3 start = arrowObject.placement().position();
  EXPECT_EQ(start, other.placement().TransformPoint({}));
  EXPECT_TRUE(arrow.uiCanvas->enabled());
  MoveTo(CentreOf(other) + Vector2{0, 100});
  EXPECT_NEAR(Position(20).y, 100, 1e-3f);
  arrow.Hide();
  EXPECT_FALSE(arrowObject.activeSelf());
  EXPECT_FALSE(arrow.uiCanvas->enabled());
}

TEST_F(BezierArrowsTest, FewerThanOneSegmentIsRefusedAtSetUp) {
  BezierArrows& arrow = MakeArrow(0);
  arrow.Show(source.placement());
  MoveTo(CentreOf(source) + Vector2{0, 100});
  EXPECT_TRUE(arrowObject.children().empty());
  EXPECT_TRUE(Logged(engine::LogType::Error, "arrowNodeNum must be at least 1"));
}

}  // namespace

namespace {

TEST_F(BezierArrowsTest, WithThePointerStillTheArrowKeepsItsPoseUntilSomethingItDependsOnChanges) {
  struct Case {
    const char* name;
    std::function<void(BezierArrowsTest&, BezierArrows&)> change;
    std::function<void(BezierArrowsTest&)> expect;
  } cases[] = {
      {"a segment moved by other code goes back",
       [](BezierArrowsTest& t, BezierArrows&) {
         auto& entry = *t.arrowObject.children().at(5);
         entry.placement().set_localPosition({1, 2, 0});
       },
       [](BezierArrowsTest& t) { EXPECT_NE(t.Position(5), (Vector3{1, 2, 0})); }},
      {"a turned arrow keeps its head on the pointer",
       [](BezierArrowsTest& t, BezierArrows&) { t.arrowObject.placement().set_localEulerAngles({0, 0, 30}); },
       [](BezierArrowsTest& t) {
         const Vector3 head = t.Entry(20).placement().position();
         EXPECT_NEAR(head.x, t.headBefore.x, 1e-2f);
         EXPECT_NEAR(head.y, t.headBefore.y, 1e-2f);
       }},
      {"a new scale factor scales the head",
       [](BezierArrowsTest&, BezierArrows& arrow) { arrow.scaleFactor = 0.5f; },
       [](BezierArrowsTest& t) { EXPECT_FLOAT_EQ(t.Scale(20), 0.5f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BezierArrowsTest t;
    BezierArrows& arrow = t.AimedBy({-150, 220});
    t.Frame();
    t.headBefore = t.Entry(20).placement().position();
    c.change(t, arrow);
    t.Frame();
    c.expect(t);
  }
}

}  // namespace
