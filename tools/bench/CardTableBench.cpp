// vesper-bench cardtable: the package's CardTable scene, driven by its own demo at 60 frames a second
// on a manual clock, timed around each engine step (no window, no painting).
//   cardtable_frame_ms   the work of one frame over the scene's first 600 frames (arrow, messages,
//                        shown cards, carousel, the pointer resting on the target)
//   idle_layout_vs_full  once the scene has settled: a frame in which nothing changed, over a frame
//                        after a change of the screen size (which lays every rectangle out again).
//                        The frame after a resize is not timed: the demo's pointer follows the moved
//                        target one frame late, so that frame still re-poses the arrow.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cardtable/CardTableComponents.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIComponents.h"
#include "tools/bench/BenchGroup.h"
#include "uiinput/UIInputComponents.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 600;
constexpr int kSettleFrames = 900;
constexpr int kRounds = 15;
constexpr int kFramesPerRound = 20;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Table {
  engine::ManualClock* clock;
  std::unique_ptr<engine::Engine> engine;

  bool Load() {
    auto c = std::make_unique<engine::ManualClock>();
    clock = c.get();
    engine = std::make_unique<engine::Engine>(std::move(c));
    engine->log().SetDefaultHandler(nullptr);
    const fs::path package = fs::read_symlink("/proc/self/exe").parent_path() / ".." / "package";
    engine->app().packagePath = package;
    engine::RegisterUIComponents(engine->componentTypes());
    Vesper::RegisterUIInputComponents(engine->componentTypes());
    cardtable::RegisterCardTableComponents(engine->componentTypes());
    auto loaded = engine->scenes().LoadScene(package / "Scenes" / "CardTable.scene.json", false);
    if (!loaded) {
      std::fprintf(stderr, "cardtable: %s\n", loaded.error().c_str());
      return false;
    }
    return true;
  }
  double Frame() {
    clock->Advance(1.0 / 60);
    const auto start = Clock::now();
    engine->Step();
    return Milliseconds(Clock::now() - start);
  }
};

int RunCardTable() {
  Table table;
  if (!table.Load()) return 1;
  bench::Rounds frames;
  for (int f = 0; f < kFrames; ++f) frames.push_back(table.Frame());
  for (int f = kFrames; f < kSettleFrames; ++f) table.Frame();
  bench::Rounds idle, full;
  engine::Screen& screen = table.engine->screen();
  const int width = screen.width, height = screen.height;
  for (int round = 0; round < kRounds; ++round) {
    double idleMs = 0, fullMs = 0;
    for (int f = 0; f < kFramesPerRound; ++f) {
      idleMs += table.Frame();
      screen.Resize(f % 2 ? width : width - 2, height);
      fullMs += table.Frame();
      table.Frame();
    }
    screen.Resize(width, height);
    table.Frame();
    idle.push_back(idleMs / kFramesPerRound);
    full.push_back(fullMs / kFramesPerRound);
  }
  bench::Print("cardtable_frame_ms", frames, "ms");
  bench::Print("idle_frame_ms", idle, "ms");
  bench::Print("full_layout_frame_ms", full, "ms");
  bench::Print("idle_layout_vs_full", bench::Ratio(idle, full), "x");
  return 0;
}

bench::GroupRegistration registration{"cardtable", "the CardTable scene: frame work, idle frames against full layout",
                                      &RunCardTable};

}  // namespace
