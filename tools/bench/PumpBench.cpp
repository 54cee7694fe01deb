// Group "pump": the worst frame of the version manager's per-frame pump with 10,000 queued
// operations, against its 10 ms budget. Each operation's step does a fixed amount of work, so
// a pump that checks the budget before every item overshoots by at most about one item.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/Updater.h"
#include "tools/bench/BenchGroup.h"
#include "versioning/manager/VersionManager.h"
#include "versioning/ops/Operation.h"

namespace {

constexpr int kOperations = 10'000;
constexpr int kStepsPerOperation = 3;
constexpr auto kStepWork = std::chrono::microseconds(50);

void Spin(std::chrono::steady_clock::duration work) {
  const auto until = std::chrono::steady_clock::now() + work;
  while (std::chrono::steady_clock::now() < until) {
  }
}

double worstItemMs = 0;  // the longest single step, as measured

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

class BusyOperation : public versioning::Operation {
 protected:
  void OnUpdate() override {
    const auto start = std::chrono::steady_clock::now();
    Spin(kStepWork);
    if (++steps_ == kStepsPerOperation) Finish();
    worstItemMs = std::max(worstItemMs, Milliseconds(std::chrono::steady_clock::now() - start));
  }

 private:
  int steps_ = 0;
};

int RunPumpGroup() {
  engine::Engine engine;  // real clock: the budget is real time
  engine.log().SetDefaultHandler(nullptr);
  const auto root = std::filesystem::temp_directory_path() / "vesper-bench-pump";
  versioning::VersionSettings settings;
  settings.packageDir = root / "package";
  settings.downloadDir = root / "DLC";
  settings.temporaryDir = root / "cache";
  versioning::VersionManager versions(settings);
  Updater& updater = engine.scenes().activeScene().CreateObject("Updater").AddComponent<Updater>();
  Updater::SetMaxUpdateTimeSlice(updater.maxUpdateTimeSlice);

  for (int i = 0; i < kOperations; ++i) versions.StartOperation(std::make_shared<BusyOperation>());

  const double budgetMs = Updater::MaxUpdateTimeSlice() * 1000.0;
  double worstMs = 0;
  int frames = 0;
  while (versions.operations().count() > 0 && frames < 100'000) {
    const auto start = std::chrono::steady_clock::now();
    updater.OnFrame();
    worstMs = std::max(worstMs, Milliseconds(std::chrono::steady_clock::now() - start));
    ++frames;
  }
  bench::Print("pump_worst_frame_ms", worstMs, "ms");
  bench::Print("pump_worst_over_budget_ms", std::max(0.0, worstMs - budgetMs), "ms");
  bench::Print("pump_item_work_ms", worstItemMs, "ms");
  bench::Print("pump_frames", frames, "frames");
  return versions.operations().count() == 0 ? 0 : 1;
}

const bench::GroupRegistration registration{
    "pump", "version manager pump: worst frame with 10,000 queued operations (10 ms budget)", &RunPumpGroup};

}  // namespace
