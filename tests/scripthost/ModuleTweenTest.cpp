/*
 * Runs tweens started by a managed probe on the card table's engine clock and checks both ends:
 * the native objects they move, and the journal their callbacks write in the module. A test
 * creates its boxes, passes them to the probe as proxies, and advances a fixed number of frames,
 * 60 to the second, before it compares values. Frame counts often go one past the exact time,
 * because a tween may begin at the frame after the call. The tween service's size shows whether
 * finished handles were released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleTween.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/UIInputComponents.h"

using dotnet::ManagedError;
using dotnet::ManagedRef;
using dotnet::ScriptValue;

namespace {

// The card-table fixture (injected clock, 60 frames a second) with a domain holding the tween probe.
struct ModuleTweenTest : testing::Test, testing_support::ModuleOnCardTable {
  ModuleTweenTest() : ModuleOnCardTable("TweenProbe", "TweenProbe.Tweening") { }

  using ModuleOnCardTable::Proxy;
  // The journal accumulates over a test, so each expected text includes the entries of earlier
  // steps. If the call failed, std::get throws for want of a string.
  std::string Journal() { return std::get<std::string>(Call("Journal")); }
};

TEST_F(ModuleTweenTest, AMoveRunsOnTheEnginesClockCallsTheModuleAtTheEndAndItsHandleThenReadsAsNull) {
  auto& card = Box("card", {400, 300}, {100, 100});
  Call("MoveWithCompletion", {Proxy(card, "Engine.SceneObject")});
  Frames(30);
  // 30 frames are 0.5 s of a one-second move from 0 to 100. One frame is worth about 1.7 units, so
  // the tolerance of 2 allows for a start one frame late.
  EXPECT_NEAR(card.placement().localPosition().x, 50, 2) << "linear: half way after half the time";
  EXPECT_EQ(Journal(), "");
  EXPECT_FALSE(std::get<bool>(Call("HeldTweenIsGone")));
  // 61 frames in all, one more than the move's 60, so a start one frame late still reaches the
  // end.
  Frames(31);
  EXPECT_EQ(Journal(), "moved to 100");
  EXPECT_TRUE(std::get<bool>(Call("HeldTweenIsGone"))) << "a finished tween's handle is swept";
  EXPECT_EQ(engine->service<scripthost::ModuleTweens>().size(), 0u);
}

TEST_F(ModuleTweenTest, KillingStopsWhereTheTweenIsOrJumpsToTheEndAndDestroyingTheHandleKillsIt) {
  struct Case {
    const char* stop;  // the probe's method that stops the held tween, and its argument
    std::vector<dotnet::ScriptValue> args;
    float x;
    const char* journal;  // the journal after this case (it accumulates)
  };
  // The order of the cases matters, since they share one journal: the second writes the
  // completion, and the third expects that entry alone, which shows that destroying the handle
  // added none.
  for (const Case& c : {Case{"KillHeld", {false}, 25, ""}, Case{"KillHeld", {true}, 100, "moved to 100"},
                        Case{"DestroyHeld", {}, 25, "moved to 100"}}) {
    auto& card = Box("card", {400, 300}, {100, 100});
    Call("MoveWithCompletion", {Proxy(card, "Engine.SceneObject")});
    Frames(15);
    Call(c.stop, c.args);
    // A tween still alive would go on to about 75 in these frames. Staying at 25, or standing at
    // 100, shows that the stop took effect at once.
    Frames(30);
    EXPECT_NEAR(card.placement().localPosition().x, c.x, 2) << c.stop;
    EXPECT_EQ(Journal(), c.journal) << c.stop;
    EXPECT_TRUE(std::get<bool>(Call("HeldTweenIsGone"))) << c.stop;
  }
}

TEST_F(ModuleTweenTest, ASequencePlaysItsStepsInOrderJoinsRunTogetherAndCallbacksComeLast) {
  auto& card = Box("card", {400, 300}, {100, 100});
  auto& picture = *card.GetComponent<engine::Image>();
  Call("Sequence", {Proxy(card, "Engine.SceneObject"), Proxy(picture, "Engine.Image")});
  Frames(31);  // 0.5 s (the sequence starts at the frame after): the move is done, the scale and fade have not begun
  EXPECT_NEAR(card.placement().localPosition().x, 10, 0.01);
  EXPECT_NEAR(card.placement().localScale().x, 1, 0.01);
  Frames(30);  // 1.0 s: scale and fade done together
  EXPECT_NEAR(card.placement().localScale().x, 2, 0.01);
  EXPECT_NEAR(picture.color.a, 0, 0.01);
  EXPECT_EQ(Journal(), "") << "the interval still runs";
  // 76 frames in all, about 1.27 s, which is past the interval. The callbacks' entries must then
  // stand in this order.
  Frames(15);
  EXPECT_EQ(Journal(), "sequence at 2|sequence done");
  EXPECT_EQ(engine->service<scripthost::ModuleTweens>().size(), 0u) << "the nested handles went with the sequence";
}

TEST_F(ModuleTweenTest, ColourAndFloatTweensReachTheirEndValues) {
  auto& card = Box("card", {400, 300}, {100, 100});
  auto& picture = *card.GetComponent<engine::Image>();
  Call("Colour", {Proxy(picture, "Engine.Image")});
  Call("Float");
  // Just over half a second. The tight tolerances below accept a finished tween, not one that is
  // merely close.
  Frames(31);
  EXPECT_NEAR(picture.color.r, 1, 1e-4);
  EXPECT_NEAR(picture.color.g, 0, 1e-4);
  EXPECT_EQ(Journal(), "float ended at 30");
}

TEST_F(ModuleTweenTest, AFailingCompletionIsLoggedWithTheModulesStackAndOtherTweensCarryOn) {
  auto& card = Box("card", {400, 300}, {100, 100});
  Call("FailingCompletion", {Proxy(card, "Engine.SceneObject")});
  Frames(10);
  // The failing callback must not end the pass over the tweens: the other one still completes, and
  // the exception goes to the engine log.
  EXPECT_EQ(Journal(), "the other tween completed");
  EXPECT_TRUE(Logged(engine::LogType::Exception, "the module's tween callback failed"));
}

TEST_F(ModuleTweenTest, BadTargetsAndATweenAddedTwiceAreRefusedWithTheReason) {
  auto& card = Box("card", {400, 300}, {100, 100});
  EXPECT_EQ(std::get<std::string>(Call("Refusals", {Proxy(card, "Engine.SceneObject")})),
            "The tween's target is null|Only a graphic (image, label) or a canvas group can fade|"
            "The tween is in a sequence already");
}

TEST_F(ModuleTweenTest, UnscaledLinkedInsertedAndKilledTweensFollowTheirSettings) {
  auto& card = Box("card", {400, 300}, {100, 100});
  auto& panel = Box("panel", {200, 200}, {50, 50});
  auto& owner = Box("owner", {10, 10}, {5, 5});
  // With the scale at 0 the two tweens can be told apart on one card: the unscaled one changes x,
  // while the linked one, which would change y, must wait.
  engine->time().set_timeScale(0);  // game time stands still
  const ScriptValue unscaled = Call("Unscaled", {Proxy(card, "Engine.SceneObject")});
  Call("Linked", {Proxy(card, "Engine.SceneObject"), Proxy(owner, "Engine.SceneObject")});
  Frames(31);
  EXPECT_NEAR(card.placement().localPosition().x, 30, 1) << "real time drives the unscaled tween";
  EXPECT_EQ(std::get<std::string>(Call("Progress", {unscaled})), "0.5 False");
  EXPECT_FLOAT_EQ(card.placement().localPosition().y, 0) << "the scaled one waits";
  engine::Destroy(owner);
  // The owner has to be gone before the scale goes back to 1. Otherwise the linked tween could
  // move during the frame in which its link still exists.
  Frame();  // destroyed at the end of this frame
  engine->time().set_timeScale(1);
  // A full second of game time, enough to show movement if the linked tween had survived. The
  // unscaled tween also finishes here, so its handle reads as gone.
  Frames(61);
  EXPECT_FLOAT_EQ(card.placement().localPosition().y, 0) << "its link is gone: it stopped untouched";
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(std::get<std::string>(Call("Progress", {unscaled})), "gone");

  Call("Inserted", {Proxy(card, "Engine.SceneObject"), Proxy(panel, "Engine.SceneObject")});
  // About 0.27 s: the scale must be finished before the later insertion at 0.5 s begins.
  Frames(16);
  EXPECT_NEAR(card.placement().localScale().x, 3, 0.01) << "inserted at 0";
  const float startX = panel.GetComponent<engine::UIRect>()->anchoredPosition().x;
  // 46 frames since the call, about 0.77 s, so the tween inserted at 0.5 s has both begun and
  // ended.
  Frames(30);
  EXPECT_NEAR(panel.GetComponent<engine::UIRect>()->anchoredPosition().x, 40, 0.01) << "inserted at 0.5 s, from " << startX;

  // The probe returns how many tweens it killed. Killing with completion puts the card at its end
  // value, 7, and still runs the callback.
  EXPECT_EQ(std::get<std::int32_t>(Call("KillEverything", {Proxy(card, "Engine.SceneObject")})), 1);
  EXPECT_FLOAT_EQ(card.placement().localPosition().x, 7);
  EXPECT_EQ(Journal(), "killed with completion");
}

TEST_F(ModuleTweenTest, TheModuleEvaluatesTheEasingCurvesAndBezierPoints) {
  EXPECT_EQ(std::get<std::string>(Call("Curves")), "1,1 1,1 2,4 3,6");
  // The curve is passed as a number. A quadratic start gives 0.5 * 0.5 = 0.25 at half time.
  EXPECT_FLOAT_EQ(std::get<float>(Call("EaseAt", {std::int32_t{7}, 0.5f})), 0.25f) << "InQuad";
  // A number that names no curve gives the time back unchanged, 0.3 for 0.3, and raises no error.
  EXPECT_FLOAT_EQ(std::get<float>(Call("EaseAt", {std::int32_t{99}, 0.3f})), 0.3f) << "outside: linear";
  EXPECT_FLOAT_EQ(std::get<float>(Call("CubicMidX")), 1.5f);
}

}  // namespace
