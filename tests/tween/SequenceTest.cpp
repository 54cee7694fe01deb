/*
 * Drives tween sequences through a real engine scene, frame by frame, and checks both the node's
 * values and the order in which callbacks ran. Each test builds a sequence, advances time with the
 * fixture's frames, and reads the strings its callbacks pushed into a shared list. The later tests
 * end sequences early: by killing them from outside or from their own callbacks, or by destroying
 * a target or a linked owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tween/EaseCurves.h"
#include "tween/TweenManager.h"
#include "tween/Tweens.h"

namespace {

using engine::Vector3;

// The fixture must stay the first member: the object and node references are initialised from its
// scene.
struct SequenceTest : ::testing::Test {
  testing_support::EngineFixture fixture;
  engine::SceneObject& object = fixture.scene().CreateObject("target");
  engine::PlacementNode& node = object.placement();
  std::vector<std::string> calls;

  SequenceTest() {
    // Linear easing makes each expected value a plain fraction of the elapsed time.
    tween::TweenManager::Current().set_defaultEase(tween::ease::Linear);
    // Uses up the engine's first frame, which has no delta, so that the first timed frame in a
    // test counts in full.
    fixture.Frame();
  }
  // Grow over 0.4 s with a move joined to it, hold 1.5 s, then a callback.
  tween::SequencePtr GrowHoldCall() {
    auto sequence = tween::NewSequence();
    sequence->Append(tween::LocalScale(node, {2, 2, 2}, 0.4f))
        .Join(tween::LocalMoveY(node, 100, 0.4f))
        .AppendInterval(1.5f)
        .AppendCallback([this] { calls.push_back("end"); });
    sequence->OnComplete([this] { calls.push_back("complete"); });
    return sequence;
  }
};

TEST_F(SequenceTest, JoinedTweensRunTogetherThenTheCallbackRunsOnceAtItsTime) {
  auto sequence = GrowHoldCall();
  // 0.4 + 1.5: the joined move runs beside the scale and adds no time.
  EXPECT_FLOAT_EQ(sequence->duration(), 1.9f);
  fixture.Frame(0.2);
  // Half of the 0.4 s has passed: the scale is half way from 1 to 2, and the move half way from 0
  // to 100.
  EXPECT_FLOAT_EQ(node.localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(node.localPosition().y, 50);
  fixture.Frame(0.2);
  EXPECT_EQ(node.localScale(), (Vector3{2, 2, 2}));
  fixture.Frame(1.4);
  // 1.8 s have passed, 0.1 s short of the callback, which sits at the very end of the sequence.
  EXPECT_TRUE(calls.empty());
  fixture.Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "complete"}));
  fixture.Frames(3);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SequenceTest, AppendedTweenStartsFromWhereTheValueIsWhenItsTurnComes) {
  auto sequence = tween::NewSequence();
  sequence->Append(tween::LocalMoveX(node, 10, 1.0f)).Append(tween::LocalMoveX(node, 20, 1.0f));
  fixture.Frame(1.5);
  // The second move begins at 10, where the first ended, and is half way to 20. Had it taken its
  // start when it was created, at 0, the result would be 10.
  EXPECT_FLOAT_EQ(node.localPosition().x, 15);
}

TEST_F(SequenceTest, KillCompletingRunsEveryPendingStepInOrder) {
  auto sequence = GrowHoldCall();
  fixture.Frame(0.1);
  sequence->Kill(true);
  EXPECT_EQ(node.localScale(), (Vector3{2, 2, 2}));
  EXPECT_FLOAT_EQ(node.localPosition().y, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "complete"}));
  // A second completing kill must not run the callbacks again.
  sequence->Kill(true);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SequenceTest, KillWithoutCompletingFreezesEverything) {
  auto sequence = GrowHoldCall();
  fixture.Frame(0.2);
  sequence->Kill();
  // Three seconds more, well past the 1.9 s at which an unkilled sequence would have ended.
  fixture.Frames(3, 1.0);
  EXPECT_FLOAT_EQ(node.localScale().x, 1.5f);
  EXPECT_TRUE(calls.empty());
}

// A step that replaces the running sequence with a new one (as a message does when it starts fading).
TEST_F(SequenceTest, CallbackMayKillItsOwnSequenceAndStartAnother) {
  // The callbacks capture this handle by reference, so the first one can kill the running sequence
  // and put the new one in its place while that step is still executing.
  tween::SequencePtr current = tween::NewSequence();
  current->AppendInterval(0.5f).AppendCallback([&] {
    calls.push_back("first");
    current->Kill();
    current = tween::NewSequence();
    current->Append(tween::LocalMoveX(node, 10, 1.0f)).AppendCallback([&] { calls.push_back("second"); });
  });
  current->AppendCallback([&] { calls.push_back("never"); });
  fixture.Frame(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  fixture.Frame(0.5);  // the new sequence starts with the next update
  EXPECT_FLOAT_EQ(node.localPosition().x, 5);
  fixture.Frame(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SequenceTest, CallbackCompletingItsOwnSequenceRunsTheRestOnce) {
  tween::SequencePtr sequence = tween::NewSequence();
  sequence->AppendCallback([&] {
    calls.push_back("a");
    // Completing from inside the first step runs "b" at once, without waiting out the interval;
    // "a" is already under way and must not run again.
    sequence->Kill(true);
  });
  sequence->AppendInterval(1.0f).AppendCallback([&] { calls.push_back("b"); });
  fixture.Frame();
  fixture.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SequenceTest, DestroyedTargetStopsItsTweenButTheSequenceGoesOn) {
  engine::SceneObject& other = fixture.scene().CreateObject("other");
  auto sequence = tween::NewSequence();
  sequence->Append(tween::LocalMoveX(other.placement(), 10, 1.0f))
      .Join(tween::LocalMoveX(node, 10, 1.0f))
      .AppendCallback([&] { calls.push_back("end"); });
  fixture.Frame(0.5);
  engine::Destroy(other);
  // With the 0.5 s before, these two frames fill the full second, so the surviving move reaches 10
  // and the final callback comes due.
  fixture.Frame(0.25);
  fixture.Frame(0.25);
  EXPECT_FLOAT_EQ(node.localPosition().x, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(SequenceTest, LinkedSequenceStopsWithItsOwner) {
  engine::SceneObject& owner = fixture.scene().CreateObject("owner");
  auto sequence = tween::NewSequence();
  sequence->AppendInterval(0.5f).AppendCallback([&] { calls.push_back("end"); });
  sequence->SetLink(owner);
  engine::Destroy(owner);
  // This short frame lets the owner's teardown happen before the callback is due at 0.5 s; the
  // next frame goes past that time.
  fixture.Frame(0.1);
  fixture.Frame(1.0);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
