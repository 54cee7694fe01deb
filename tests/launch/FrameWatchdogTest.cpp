/*
 * Runs the watchdog with a limit of 0.1 seconds against real sleeps and a real managed loop. The
 * test thread plays the main thread: it either calls FrameDone or blocks, then looks at the
 * reports gathered meanwhile.
 */
#include "launch/FrameWatchdog.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "scripthost/ScriptTestSupport.h"

namespace {

using Vesper::FrameWatchdog;

struct Reports {
  // The report arrives while the test thread is blocked, so it comes from another thread and the
  // list needs a lock.
  std::mutex mutex;
  std::vector<std::string> texts;
  void Add(const std::string& text) {
    std::lock_guard lock(mutex);
    texts.push_back(text);
  }
  std::vector<std::string> Taken() {
    std::lock_guard lock(mutex);
    return texts;
  }
};

void __attribute__((noinline)) BlockTheMainThread(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

TEST(FrameWatchdog, AStallIsReportedOnceWithTheNativeStackAndAgainAfterFramesResume) {
  // Declared before the watchdog, so it is destroyed after it; the callback holds a reference to
  // it.
  Reports reports;
  FrameWatchdog watchdog(0.1, [&](const std::string& text) { reports.Add(text); });
  for (int i = 0; i < 5; ++i) {  // frames keep coming: nothing to report
    watchdog.FrameDone();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(reports.Taken().empty());
  // 450 ms is over four times the limit, yet only one report may come until FrameDone is called
  // again.
  BlockTheMainThread(std::chrono::milliseconds(450));
  auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 1u) << "once per stall";
  EXPECT_NE(taken[0].find("No frame has finished for "), std::string::npos) << taken[0];
  EXPECT_NE(taken[0].find("Native stack:\n  "), std::string::npos) << taken[0];
  EXPECT_NE(taken[0].find("(no managed frames)"), std::string::npos) << taken[0];
  watchdog.FrameDone();
  BlockTheMainThread(std::chrono::milliseconds(300));
  EXPECT_EQ(reports.Taken().size(), 2u) << "a new stall after a frame";
}

TEST(FrameWatchdog, AStallInModuleCodeShowsItsManagedFrames) {
  // The domain is loaded before the watchdog exists, so loading time cannot add a report.
  auto domain = testing_support::DomainWith("SpinProbe");
  Reports reports;
  FrameWatchdog watchdog(0.1, [&](const std::string& text) { reports.Add(text); });
  dotnet::ScriptValue time = std::int32_t{400}, turns;
  dotnet::ManagedError error;
  ASSERT_TRUE(domain->Invoke("HotFix.Spinner", "Spin", nullptr, {&time, 1}, &turns, &error)) << error.Text();
  auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_NE(taken[0].find("HotFix.Spinner:Spin"), std::string::npos) << taken[0];
}

}  // namespace
