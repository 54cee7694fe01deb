#pragma once
#include <memory>

#include "engine/core/Engine.h"

namespace testing_support {

// An engine on a manual clock: Frame(dt) advances time by dt seconds, then runs one frame.
struct EngineFixture {
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::Engine> engine;

  EngineFixture() {
    auto c = std::make_unique<engine::ManualClock>();
    clock = c.get();
    engine = std::make_unique<engine::Engine>(std::move(c));
    engine->log().SetDefaultHandler(nullptr);
  }
  void Frame(double dt = 1.0 / 60) {
    clock->Advance(dt);
    engine->Step();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  engine::Scene& scene() { return engine->scenes().activeScene(); }
};

}  // namespace testing_support
