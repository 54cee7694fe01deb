#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripthost/ModuleFixture.h"

namespace {

struct ModuleFastPathsTest : testing_support::ModuleFixture {
  ModuleFastPathsTest() : ModuleFixture("FastPathProbe") {}
  std::string Call(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("FastPathProbe.Scenarios", method, nullptr, args, &result, &error)) << error.Text();
    auto* text = std::get_if<std::string>(&result);
    return text ? *text : "";
  }
};

// The batched per-frame pass re-reads each component's running mark: what an earlier component does to
// a later one in the same pass takes effect at once, as in the engine's own pass.
TEST_F(ModuleFastPathsTest, WhatAnEarlierComponentDoesToALaterOneInTheSamePassTakesEffectAtOnce) {
  struct Case {
    const char* action;
    const char* armedFrame;  // the journal of the frame the actor acts in
    const char* nextFrame;
  };
  const Case cases[] = {
      {"destroy now", "A", "A"},
      {"destroy at frame end", "A,B,B'", "A"},
      {"disable", "A", "A"},
      {"deactivate", "A", "A"},
      {"enable", "A,B,B'", "A,B,B'"},
      // The new component takes the destroyed one's slot: it waits for its start, the old one is gone.
      {"replace", "A", "A,C,C'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    std::vector<engine::SceneObject*> roots;
    for (const auto& root : scene().roots()) roots.push_back(root.get());
    for (engine::SceneObject* root : roots) engine->DestroyImmediate(*root);
    Call("Take");
    Call("Pair", {std::string(c.action)});
    Frame();
    EXPECT_EQ(Call("Take"), "A,B,B'");
    Call("Arm");
    Frame();
    EXPECT_EQ(Call("Take"), c.armedFrame);
    Frame();
    EXPECT_EQ(Call("Take"), c.nextFrame);
  }
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

// A component keeps its sceneObject; once destroyed it must answer as an uncached one did.
TEST_F(ModuleFastPathsTest, AKeptSceneObjectOfADestroyedComponentRaisesAsBefore) {
  const std::string destroyed = "The object of type Engine.Component has been destroyed but is still being accessed";
  EXPECT_EQ(Call("Keep"), "kept True");
  EXPECT_EQ(Call("ReadKept"), "False|False|read kept|read (0, 0, 0)|read True");
  Call("DestroyKeptComponent");
  EXPECT_EQ(Call("ReadKept"), "False|False|read kept|read (0, 0, 0)|read True") << "until the frame's end";
  Frame();
  EXPECT_EQ(Call("ReadKept"), "True|False|" + destroyed + "|" + destroyed + "|" + destroyed);

  EXPECT_EQ(Call("Keep"), "kept True");
  Call("DestroyKeptObjectNow");
  const std::string gone = "True|True|" + destroyed + "|" + destroyed + "|" + destroyed;
  EXPECT_EQ(Call("ReadKept"), gone);
  EXPECT_EQ(Call("ReuseSlots", {std::int32_t{64}}), gone + "|fillers alive True");
}

// A node's local position and its object's parent are read in place: what native code changes shows at
// once, a parent makes the world position its transform of the local one, a destroyed object raises.
TEST_F(ModuleFastPathsTest, PlacementReadInPlaceFollowsNativeChangesParentsAndDestruction) {
  EXPECT_EQ(Call("Place"), "(1, 2, 3)|(1, 2, 3)");
  engine::SceneObject* placed = engine->scenes().FindObject("placed");
  ASSERT_NE(placed, nullptr);
  placed->placement().set_localPosition({4, 5, 6});
  EXPECT_EQ(Call("ReadPlaced"), "(4, 5, 6)|(4, 5, 6)");
  Call("PutUnderAScaledParent");
  EXPECT_EQ(Call("ReadPlaced"), "(18, 10, 12)|(4, 5, 6)");
  engine->scenes().FindObject("placed parent")->placement().set_localPosition({0, 0, 0});
  EXPECT_EQ(Call("ReadPlaced"), "(8, 10, 12)|(4, 5, 6)");
  Call("TakeToTheTop");
  EXPECT_EQ(Call("ReadPlaced"), "(4, 5, 6)|(4, 5, 6)");
  Call("DestroyPlacedNow");
  EXPECT_EQ(Call("ReadPlaced"), "The object of type Engine.SceneObject has been destroyed but is still being accessed");
}

// Time is read in place from the current engine: right before the first frame, in routines, after a
// change of scale, and from another engine made current.
TEST_F(ModuleFastPathsTest, TheFrameTimeReadInPlaceIsTheCurrentEnginesOwn) {
  EXPECT_EQ(Call("Now"), "0:0:0:0");
  Call("AddTimeReader");
  Frame(0.5);
  EXPECT_EQ(Call("Now"), "1:0:0:0") << "the first frame has no delta";
  Frame(0.25);
  EXPECT_EQ(Call("Now"), "2:0.25:0.25:0.25");
  Call("SetTimeScale", {2.0f});
  EXPECT_EQ(Call("Now"), "2:0.25:0.25:0.25") << "the scale applies from the next frame";
  Frame(0.25);
  EXPECT_EQ(Call("Now"), "3:0.5:0.75:0.25");
  EXPECT_EQ(Call("RoutineSaw"), "2:0.25;3:0.5;");
  {
    auto clock = std::make_unique<engine::ManualClock>();
    engine::Engine other(std::move(clock));
    EXPECT_EQ(Call("Now"), "0:0:0:0") << "the engine made current since";
  }
  EXPECT_EQ(Call("Now"), "3:0.5:0.75:0.25");
}

}  // namespace
