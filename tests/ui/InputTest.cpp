/*
 * Checks how queued input turns into per-frame state for mouse, keys, text and touches. Input is
 * queued first and becomes visible with the next Frame(), so each test alternates between
 * queueing, advancing one frame and reading.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"

using engine::KeyCode;
using engine::TouchPhase;

namespace {

struct InputTest : testing::Test, testing_support::EngineFixture {
  // The fixture base is constructed first, so the engine exists when this reference is bound.
  engine::Input& input = engine->input();
};

TEST_F(InputTest, APressAndAReleaseQueuedTogetherFallInTwoFrames) {
  input.MoveMouse({10, 20});
  input.PressMouse(0);
  // Held back until the second frame; otherwise a quick click would never be seen as pressed.
  input.ReleaseMouse(0);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), (engine::Vector2{10, 20}));
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  Frame();
  EXPECT_FALSE(input.GetMouseButtonUp(0)) << "edges last one frame";
}

TEST_F(InputTest, KeysHaveEdgesAndTextIsPerFrame) {
  input.PressKey(KeyCode::F12);
  input.TypeText("ab");
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F12));
  EXPECT_EQ(input.inputString(), "ab");
  Frame();
  EXPECT_FALSE(input.GetKeyDown(KeyCode::F12));
  // Never released, so the key stays held after its down edge is over.
  EXPECT_TRUE(input.GetKey(KeyCode::F12));
  EXPECT_EQ(input.inputString(), "");
}

TEST_F(InputTest, TouchesMoveWithPerFrameDeltasAndEndAfterTheirFrame) {
  input.BeginTouch(7, {100, 100});
  input.EndTouch(7);  // a touch lives at least one frame
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);

  input.BeginTouch(1, {0, 0});
  Frame();
  input.MoveTouch(1, {5, 0});
  // The second move replaces the first target: the delta is measured over the whole frame, from
  // (0, 0) to (12, 3), not from (5, 0).
  input.MoveTouch(1, {12, 3});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (engine::Vector2{12, 3}));
  // A frame without a move resets the delta, though the finger is still down.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (engine::Vector2{0, 0}));
}

}  // namespace
