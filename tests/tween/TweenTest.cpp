/*
 * Checks single tweens on a live engine: when the start value is read, how easing and time scale
 * shape progress, and how a tween ends by completion, kill, or the loss of its target or linked
 * owner. Time passes only through the fixture's frames, so a tween made in a test does nothing
 * until the next frame or an explicit completing kill. Completion counts and flags show that
 * callbacks run once, or not at all.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "tween/EaseCurves.h"
#include "tween/TweenManager.h"
#include "tween/Tweens.h"

namespace {

using engine::Vector3;

// Member order matters: the fixture comes first because the scene object and its node are taken
// from it, and it is set up before the current manager is looked up.
struct TweenTest : ::testing::Test {
  testing_support::EngineFixture fixture;
  engine::SceneObject& object = fixture.scene().CreateObject("target");
  engine::PlacementNode& node = object.placement();
  tween::TweenManager& manager = tween::TweenManager::Current();

  TweenTest() { fixture.Frame(); }  // the engine's first frame has no delta
  // Called only by tests whose expected values assume even progress; the default-ease test must
  // leave it out.
  void Linear() { manager.set_defaultEase(tween::ease::Linear); }
};

TEST_F(TweenTest, MovesFromTheValueAtItsFirstUpdateAndLandsExactlyOnTheEnd) {
  Linear();
  auto move = tween::LocalMove(node, {100, 0, 0}, 1.0f);
  node.set_localPosition({20, 0, 0});  // changed after creation, before the first update
  int completions = 0;
  move->OnComplete([&] { ++completions; });

  fixture.Frame(0.25);
  // The start is 20 rather than 0: 20 + 0.25 * 80 = 40, then 20 + 0.75 * 80 = 80.
  EXPECT_FLOAT_EQ(node.localPosition().x, 40);
  fixture.Frame(0.5);
  EXPECT_FLOAT_EQ(node.localPosition().x, 80);
  fixture.Frame(0.5);  // overshoots the end
  // Compared exactly: 1.25 s into a 1 s tween, the value must be the end itself, not a point
  // beyond it.
  EXPECT_EQ(node.localPosition(), (Vector3{100, 0, 0}));
  EXPECT_TRUE(move->IsComplete());
  fixture.Frames(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(manager.runningCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  tween::LocalScale(node, {3, 3, 3}, 1.0f);  // from 1: half way in time is 75 % of the way
  fixture.Frame(0.5);
  // Out-quad at 0.5 is 1 - (1 - 0.5)² = 0.75, which gives a scale of 2.5.
  EXPECT_FLOAT_EQ(node.localScale().x, 1 + 2 * 0.75f);
}

TEST_F(TweenTest, ScaledTweensStopWithTheTimeScaleUnscaledOnesDoNot) {
  Linear();
  engine::SceneObject& other = fixture.scene().CreateObject("other");
  tween::LocalMoveX(node, 10, 1.0f);
  tween::LocalMoveX(other.placement(), 10, 1.0f)->SetUpdate(tween::UpdateMode::Unscaled);
  // A zero time scale gives scaled tweens no time, while the unscaled one still gets the whole 0.5
  // s and covers half of its way.
  fixture.engine->time().set_timeScale(0);
  fixture.Frame(0.5);
  EXPECT_FLOAT_EQ(node.localPosition().x, 0);
  EXPECT_FLOAT_EQ(other.placement().localPosition().x, 5);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndRunsNoCallback) {
  Linear();
  bool completed = false;
  auto move = tween::LocalMoveY(node, 10, 1.0f);
  move->OnComplete([&] { completed = true; });
  fixture.Frame(0.5);
  move->Kill();
  fixture.Frame(0.5);
  EXPECT_FLOAT_EQ(node.localPosition().y, 5);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(move->IsActive());
}

TEST_F(TweenTest, KillCompletingJumpsToTheEndAndCallsBackOnce) {
  int completions = 0;
  auto move = tween::LocalMoveY(node, 10, 1.0f);
  move->OnComplete([&] { ++completions; });
  move->Kill(true);  // before its first update
  EXPECT_FLOAT_EQ(node.localPosition().y, 10);
  // The tween is already finished, so this must not call back again.
  move->Kill(true);
  fixture.Frames(2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenUntouchedAndWithoutCallback) {
  engine::Image& image = object.AddComponent<engine::Image>();
  bool completed = false;
  // One tween targets a component and the other the object's node, so both kinds of target are
  // lost together.
  tween::Fade(image, 0, 1.0f)->OnComplete([&] { completed = true; });
  auto move = tween::LocalMove(node, {5, 5, 5}, 1.0f);
  fixture.Frame(0.1);
  engine::Destroy(object);
  fixture.Frame(0.1);  // the object is torn down at the end of this frame
  // Another 1.5 s, longer than either tween lasts, so a tween still alive would have completed by
  // now.
  fixture.Frames(3, 0.5);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(move->IsComplete());
  EXPECT_EQ(manager.runningCount(), 0u);
}

TEST_F(TweenTest, LinkedOwnerEndsAFloatTween) {
  Linear();
  engine::SceneObject& owner = fixture.scene().CreateObject("owner");
  float value = 0;
  // The target object outlives this test's frames, so only the link to the owner can end the
  // tween.
  auto tween = tween::To(object, [&] { return value; }, [&](float v) { value = v; }, 1, 1.0f);
  tween->SetLink(owner);
  fixture.Frame(0.5);
  EXPECT_FLOAT_EQ(value, 0.5f);
  engine::Destroy(owner);
  fixture.Frame(0.1);
  fixture.Frame(0.1);
  EXPECT_FLOAT_EQ(value, 0.6f);  // the frame of the destruction still ran; nothing after it
  EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstUpdate) {
  bool completed = false;
  // The callback is attached after the tween is made; finishing inside the factory call would come
  // too early for it to be heard.
  tween::LocalMoveX(node, 7, 0)->OnComplete([&] { completed = true; });
  EXPECT_FALSE(completed);
  fixture.Frame();
  EXPECT_FLOAT_EQ(node.localPosition().x, 7);
  EXPECT_TRUE(completed);
}

}  // namespace
