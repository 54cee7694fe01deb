// Group "ui", figure tween_update_vs_loop: one frame of 10,000 running position tweens through the tween
// manager, per tween, over a plain loop that writes the same 10,000 eased positions to the same nodes.
// The plain loop keeps what any hand-written animation of independent items keeps: a clock per item,
// its progress and its eased position.
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tools/bench/BenchGroup.h"
#include "tween/EaseCurves.h"
#include "tween/TweenManager.h"
#include "tween/Tweens.h"

namespace {

constexpr int kTweens = 10'000;
constexpr int kFrames = 200;
constexpr int kRounds = 9;
constexpr float kFrameDelta = 1.0f / 60;
constexpr float kDuration = 1e6f;  // long enough to keep every tween running throughout

using Clock = std::chrono::steady_clock;

double NanosecondsPerItem(Clock::duration elapsed) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / (double(kFrames) * kTweens);
}

struct Targets {
  std::vector<engine::PlacementNode*> nodes;
  std::vector<engine::Vector3> starts, ends;
  std::vector<float> elapsed, durations;
};

Targets MakeTargets(engine::Scene& scene) {
  Targets targets;
  for (int i = 0; i < kTweens; ++i) {
    engine::PlacementNode& node = scene.CreateObject("item").placement();
    node.set_localPosition({float(i), 0, 0});
    targets.nodes.push_back(&node);
    targets.starts.push_back(node.localPosition());
    targets.ends.push_back({float(i), 500, 0});
    targets.elapsed.push_back(0);
    targets.durations.push_back(kDuration);
  }
  return targets;
}

// One round of the same positions the tweens write, eased by the same default curve.
double PlainLoop(Targets& targets) {
  std::fill(targets.elapsed.begin(), targets.elapsed.end(), 0.0f);
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame)
    for (int i = 0; i < kTweens; ++i) {
      const float elapsed = std::min(targets.elapsed[i] += kFrameDelta, targets.durations[i]);
      const float eased = tween::ease::OutQuad(elapsed / targets.durations[i]);
      const engine::Vector3 a = targets.starts[i];
      targets.nodes[i]->set_localPosition(a + (targets.ends[i] - a) * eased);
    }
  return NanosecondsPerItem(Clock::now() - start);
}

// One round of fresh tweens advanced frame by frame.
double TweenUpdates(Targets& targets, tween::TweenManager& manager) {
  manager.KillAll();
  manager.Update(0, 0);
  for (int i = 0; i < kTweens; ++i) tween::LocalMove(*targets.nodes[i], targets.ends[i], kDuration);
  manager.Update(0, 0);  // first update: the start values are taken
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame) manager.Update(kFrameDelta, kFrameDelta);
  return NanosecondsPerItem(Clock::now() - start);
}

int RunTweenFigure() {
  engine::Engine engine;
  engine.log().SetDefaultHandler(nullptr);
  Targets targets = MakeTargets(engine.scenes().activeScene());
  tween::TweenManager& manager = tween::TweenManager::Current();
  // Rounds alternate, so that a busy moment of the machine weighs on both sides alike.
  bench::Rounds loop, tweens;
  for (int round = 0; round < kRounds; ++round) {
    loop.push_back(PlainLoop(targets));
    tweens.push_back(TweenUpdates(targets, manager));
  }
  bench::Print("tween_update_ns", tweens, "ns");
  bench::Print("tween_plain_loop_ns", loop, "ns");
  bench::Print("tween_update_vs_loop", bench::Ratio(tweens, loop), "x");
  return 0;
}

bench::GroupRegistration registration{"ui", "UI layer and tween library costs", &RunTweenFigure};

}  // namespace
