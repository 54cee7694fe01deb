/*
 * Drives the loading view with chosen frame lengths and compares the bar, tip, toast and
 * visibility after each step. SetData only sets the target and speed; the shown value moves when a
 * frame runs, so the tests alternate the two.
 */
#include <gtest/gtest.h>

#include "launch/LaunchFixture.h"

using testing_support::LaunchFixture;

namespace {

// The launch scene without running Main's start-up: only the loading view is exercised.
struct ViewFixture : LaunchFixture {
  ViewFixture() {
    LoadLaunchScene();
    main().set_enabled(false);
    Frame();  // the first frame of a run has no duration
  }
};

TEST(LoadingViewTest, ShortWaysGlideAtThreeTenthsPerSecond) {
  ViewFixture f;
  auto& view = f.view();
  view.SetData(0.6f);
  f.Frame(1.0);  // speed clamps to 0.6 -> 0.6 per second: 0.6 reached in one second
  EXPECT_FLOAT_EQ(view.shownPercent(), 0.6f);
  view.SetData(0.7f);
  // A way of 0.1 gets speed 0.3, so each 0.1 s frame adds 0.03: 0.63, 0.66, 0.69. The next step
  // would give 0.72 and stops at 0.7.
  EXPECT_FLOAT_EQ(view.speed(), 0.3f);
  f.Frame(0.1);
  EXPECT_NEAR(view.shownPercent(), 0.63f, 1e-5);
  f.Frame(0.1);
  f.Frame(0.1);
  EXPECT_NEAR(view.shownPercent(), 0.69f, 1e-5);
  f.Frame(0.1);  // clamped at the target
  EXPECT_FLOAT_EQ(view.shownPercent(), 0.7f);
}

TEST(LoadingViewTest, TargetsClampJumpsDownAndFullJumpsAtOnce) {
  ViewFixture f;
  auto& view = f.view();
  struct Case {
    float set, target;
  } clamps[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
  for (const auto& c : clamps) {
    view.SetData(c.set);
    EXPECT_FLOAT_EQ(view.targetPercent(), c.target) << c.set;
  }
  view.SetData(0.5f);
  f.Frames(10, 0.2);
  ASSERT_FLOAT_EQ(view.shownPercent(), 0.5f);
  view.SetData(0.2f);  // below the shown value: the clamp to the target wins
  f.Frame(0.01);
  EXPECT_FLOAT_EQ(view.shownPercent(), 0.2f);
  // At 0.6 per second a 1 ms frame would add only 0.0006, so reaching 1 here proves the jump.
  view.SetData(1.0f, "done");
  f.Frame(0.001);
  EXPECT_FLOAT_EQ(view.shownPercent(), 1.0f);
  EXPECT_EQ(view.tipText(), "done");
}

TEST(LoadingViewTest, TheHandleFadesOverTwoHundredFiftyFiveFramesOnceTheBarStops) {
  ViewFixture f;
  auto& view = f.view();
  view.SetData(0.31f);
  f.Frame(1.0);  // moves (and reaches the target): opaque, frameStart = this frame
  long long moved = f.engine->time().frameCount();
  EXPECT_FLOAT_EQ(view.handleColor().a, 1.0f);
  f.Frame();
  long long frame = f.engine->time().frameCount();
  // One frame after the last movement alpha is 254/255; the 254 frames below bring it to 0.
  EXPECT_NEAR(view.handleColor().a, (moved + 255 - frame) / 255.0f, 1e-6);
  f.Frames(254);
  EXPECT_NEAR(view.handleColor().a, 0.0f, 1e-6);
}

TEST(LoadingViewTest, UpdateProgressFillsTheMiddleOfTheBarAndMessagesBecomeTheTip) {
  ViewFixture f;
  auto& view = f.view();
  // Both results fit 0.2 + 0.4 × progress: 0.5 gives 0.4 and 1 gives 0.6.
  view.OnProgress(0.5f);
  EXPECT_FLOAT_EQ(view.targetPercent(), 0.4f);
  view.OnProgress(1.0f);
  EXPECT_FLOAT_EQ(view.targetPercent(), 0.6f);
  view.OnMessage("加载中...");
  EXPECT_EQ(view.tipText(), "加载中...");
}

TEST(LoadingViewTest, ToastIsReferenceCounted) {
  ViewFixture f;
  auto& view = f.view();
  view.ShowToast();
  view.ShowToast();
  view.HideToast();
  EXPECT_TRUE(view.toastShown());
  view.HideToast();
  EXPECT_FALSE(view.toastShown());
  // The count goes from 0 to -1, so the next show only brings it back to 0 and the toast stays
  // hidden.
  view.HideToast();  // unmatched: the count goes negative
  view.ShowToast();
  EXPECT_FALSE(view.toastShown());
}

TEST(LoadingViewTest, AnImmediateShowCancelsAPendingHide) {
  ViewFixture f;
  auto& view = f.view();
  view.SetActive(false, 0.5f);
  f.Frame(0.3);
  view.SetActive(true, 0);
  // 1.5 s pass, well beyond the moment the cancelled hide was due.
  f.Frames(5, 0.3);
  EXPECT_TRUE(view.screenShown());
  view.SetActive(false, 0);
  EXPECT_FALSE(view.screenShown());
  view.SetActive(true, 0.5f);  // delayed show
  f.Frame(0.4);
  EXPECT_FALSE(view.screenShown());
  f.Frame(0.2);
  EXPECT_TRUE(view.screenShown());
}

TEST(LoadingViewTest, ReEnablingResetsTheBarAndShowsTheVersions) {
  ViewFixture f;
  auto& view = f.view();
  view.SetData(0.5f);
  f.Frames(3, 0.1);
  view.set_enabled(false);
  view.set_enabled(true);
  EXPECT_FLOAT_EQ(view.shownPercent(), 0.0f);
  EXPECT_FLOAT_EQ(view.targetPercent(), 0.0f);
  EXPECT_FLOAT_EQ(view.speed(), 0.0f);
  // The target was cleared along with the shown value, so further frames must not move the bar
  // again.
  f.Frames(3, 0.1);
  EXPECT_FLOAT_EQ(view.shownPercent(), 0.0f);
  EXPECT_EQ(view.versionText().rfind("版本 v1.2.3    资源 r", 0), 0u);
}

}  // namespace
