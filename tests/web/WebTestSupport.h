#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequest.h"

// Polls a request the way the frame loop does, one short "frame" at a time.
inline void WaitUntilDone(const engine::WebRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!request.IsDone()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "request did not finish: " << request.Url();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
