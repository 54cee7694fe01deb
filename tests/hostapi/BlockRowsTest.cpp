// Module calls of the tween controls, the Bézier helpers and card-table block fields, in a real domain.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardtable/CardTableFixture.h"
#include "dotnet/ScriptDomain.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ScrollView.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/UIInputComponents.h"

namespace {

// Calls go to static script methods of one probe class, which report their findings as a single
// string to compare.
struct BlockRowsTest : testing::Test, testing_support::ModuleOnCardTable {
  BlockRowsTest() : ModuleOnCardTable("BlockRowsProbe", "BlockRowsProbe.Rows") { AddTopUI(); }
  // A result that is not a string becomes the empty string, so it shows up as a failed comparison
  // and not as a thrown variant access.
  std::string Text(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    auto result = Call(method, std::move(args));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
  }
};

// The states come as four fields split by bars, in a fixed order: unscaled, linked, anchored and
// inserted.
TEST_F(BlockRowsTest, UnscaledLinkedAnchoredAndInsertedTweensRunAsSetAndKillAllEndsTheRest) {
  auto& card = Box("card", {400, 300}, {100, 100});
  auto& other = Box("other", {200, 300}, {100, 100});
  auto& owner = scene().CreateObject("owner");
  Call("StartTweens", {Proxy(card), Proxy(other), Proxy(owner)});
  // With game time stopped, only a tween that ignores the time scale can advance over the next
  // frames.
  engine->time().set_timeScale(0);
  Frames(30);
  EXPECT_EQ(Text("TweenStates"), "moving False|linked|anchored|waiting") << "only the unscaled tween moved";
  EXPECT_NEAR(card.placement().localPosition().x, 50, 3);
  EXPECT_FLOAT_EQ(other.GetComponent<engine::UIRect>()->anchoredPosition().x, 200) << "game time stands still";
  engine->time().set_timeScale(1);
  engine::Destroy(owner);
  Frames(2);
  // The first 18 characters are exactly the first two fields with their bars; the other two are
  // left out because they run again by now.
  EXPECT_EQ(Text("TweenStates").substr(0, 18), "moving False|gone|") << "the link's end ends the tween";
  EXPECT_GE(std::get<std::int32_t>(Call("KillEverything")), 2);
  Frame();
  // The linked tween keeps its own state, as it had already ended before the kill.
  EXPECT_EQ(Text("TweenStates"), "done|gone|done|done");
  // The kill moves the element to its end value of 40 instead of leaving it part way.
  EXPECT_FLOAT_EQ(other.GetComponent<engine::UIRect>()->anchoredPosition().x, 40) << "completed when killed";
}

TEST_F(BlockRowsTest, TheBezierHelpersGiveTheCurvesPointsAndTangents) {
  // Four points or tangents, each written as x,y,z and compared as text, so the script's number
  // format counts as well.
  EXPECT_EQ(Text("Curves"), "2,2,0 2,2,0 4,0,0 6,12,0");
}

TEST_F(BlockRowsTest, TheCardBlocksFieldsReadBackAndACarouselNotStartedRefusesToStep) {
  auto& viewObject = Box("view", {400, 300}, {200, 200});
  auto& view = viewObject.AddComponent<engine::ScrollView>();
  auto& camera = scene().CreateObject("camera").AddComponent<engine::Camera>();
  auto& holder = Box("holder", {100, 100}, {50, 50});
  // The two components name their script types, whereas the holder is passed as a plain scene
  // object. The last field is the message the carousel refuses with.
  EXPECT_EQ(Text("BlockFields", {Proxy(holder), Proxy(view, "Engine.ScrollView"), Proxy(camera, "Engine.Camera")}),
            "True True 120|True True|True 0|True|True|0|The carousel has not started yet");
}

}  // namespace
