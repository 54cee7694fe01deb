// The frame loop's pacing, on an injected clock: the target rate while shown, a low rate while
// the app is paused (its window minimised or hidden), no hurrying after a late frame.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"

namespace {

using vesper_app::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

struct PacedLoop {
  Clock::time_point now{};
  std::vector<double> waits;  // ms from one frame's end to the next frame
  FramePacer pacer{5, [this] { return now; }, [this](Clock::time_point at) {
                     waits.push_back(std::chrono::duration<double, std::milli>(at - now).count());
                     now = std::max(now, at);
                   }};
};

TEST(FramePacerTest, APausedAppStepsAtTheBackgroundRateAndCatchesUpOnlyOnce) {
  struct Case {
    int target;
    bool paused;
    double periodMs;
  } cases[] = {{60, false, 1000.0 / 60}, {60, true, 200}, {-1, false, 1000.0 / 60}, {2, true, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + (c.paused ? " paused" : " shown"));
    PacedLoop loop;
    for (int i = 0; i < 3; ++i) loop.pacer.Wait(c.target, c.paused);
    for (double wait : loop.waits) EXPECT_NEAR(wait, c.periodMs, 0.01);
  }
  // A frame that took a second is followed by one period, not by a burst of missed frames.
  PacedLoop late;
  late.pacer.Wait(60, false);
  late.now += milliseconds(1000);
  late.pacer.Wait(60, false);
  late.pacer.Wait(60, false);
  EXPECT_NEAR(late.waits[1], 0, 0.01);
  EXPECT_NEAR(late.waits[2], 1000.0 / 60, 0.01);
}

}  // namespace
