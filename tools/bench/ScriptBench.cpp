// vesper-bench script: the script host's crossings, each against its floor in the same run.
//   engine_pass_vs_bare_virtual  per component, an engine frame over 10,000 C++ components with a
//                                per-frame step, over a bare virtual call on 10,000 objects
//   forward_vs_bare_virtual      per component, a per-frame moment forwarded to 10,000 module components
//                                (engine pass, batched managed dispatch), over the same bare virtual call
//   module_mover_vs_native       per component, 1,000 module components that read the frame time and move
//                                their node each frame, over the same C++ component
//   host_property_vs_managed     `component.placement.position` read from a module loop, over a managed
//                                property of the same type read from the same kind of loop
//   host_call_vs_managed         a module loop calling a host member (3-vector in and out) per call, over the
//                                same loop calling a module method doing the same arithmetic
//   script_start_ms              module bytes to the entry's return, runtime start included (fresh process)
//   script_rss_mb                what the runtime, domain, module and entry add to the resident memory
#include <mono/metadata/object.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dotnet/MonoRuntime.h"
#include "dotnet/ScriptDomain.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptHost.h"
#include "tools/bench/BenchDomain.h"
#include "tools/bench/BenchGroup.h"
#include "tools/bench/VirtualFloor.h"

extern char** environ;

namespace {

constexpr int kComponents = 10'000;
constexpr int kMovers = 1'000;
constexpr int kFrames = 60;
constexpr int kCalls = 2'000'000;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

std::filesystem::path ModuleDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "csharp";
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double NanosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// One round of `kFrames` engine steps, per component, in nanoseconds.
double FrameNanosPerComponent(engine::Engine& engine, engine::ManualClock& clock, int components) {
  auto start = Clock::now();
  for (int f = 0; f < kFrames; ++f) {
    clock.Advance(1.0 / 60);
    engine.Step();
  }
  return NanosSince(start) / kFrames / components;
}

// The floor: a virtual call on each of 10,000 objects, no engine.
struct BareObjects {
  std::vector<std::unique_ptr<bench::VirtualTicker>> objects;
  BareObjects() {
    for (int i = 0; i < kComponents; ++i) objects.push_back(bench::MakeVirtualTicker());
  }
  // One round of `kFrames` passes, per object, in nanoseconds.
  double Round() {
    auto start = Clock::now();
    for (int f = 0; f < kFrames; ++f)
      for (auto& object : objects) object->Tick();
    return NanosSince(start) / kFrames / kComponents;
  }
};

// The plain C++ counterpart of a module component's per-frame step.
struct NativeTicker final : engine::Component {
  static inline int ticks = 0;
  int own = 0;
  void OnFrame() override {
    ++own;
    ++ticks;
  }
};

// The C++ counterpart of the module's mover: reads the frame time and moves its node.
struct NativeMover final : engine::Component {
  void OnFrame() override {
    engine::Vector3 p = placement().localPosition();
    p.x += engine::Engine::Current().time().deltaTime();
    placement().set_localPosition(p);
  }
};

struct BenchEngine {
  engine::ManualClock* clock;
  std::unique_ptr<engine::Engine> engine;
  BenchEngine() {
    auto c = std::make_unique<engine::ManualClock>();
    clock = c.get();
    engine = std::make_unique<engine::Engine>(std::move(c));
    engine->log().SetDefaultHandler(nullptr);
  }
};

struct Figures {
  BareObjects bare;
  bench::Rounds bareForPass, pass, bareForForward, forward, nativeMover, moduleMover;
};

// The engine's own pass over C++ components, and the C++ mover (one engine at a time).
void MeasureNativeSide(Figures& figures) {
  {
    BenchEngine b;
    for (int i = 0; i < kComponents; ++i)
      b.engine->scenes().activeScene().CreateObject("ticker").AddComponent<NativeTicker>();
    b.engine->Step();
    for (int round = 0; round < kRounds; ++round) {
      figures.bareForPass.push_back(figures.bare.Round());
      figures.pass.push_back(FrameNanosPerComponent(*b.engine, *b.clock, kComponents));
    }
  }
  BenchEngine m;
  for (int i = 0; i < kMovers; ++i) m.engine->scenes().activeScene().CreateObject("mover").AddComponent<NativeMover>();
  m.engine->Step();
  for (int round = 0; round < kRounds; ++round)
    figures.nativeMover.push_back(FrameNanosPerComponent(*m.engine, *m.clock, kMovers));
}

int RunScriptBench() {
  Figures figures;
  MeasureNativeSide(figures);
  BenchEngine b;
  auto prepared = bench::ModuleDomain(ReadFile(ModuleDir() / "ScriptBenchModule.dll"));
  if (!prepared) {
    std::fprintf(stderr, "script bench: %s\n", prepared.error().c_str());
    return 1;
  }
  std::unique_ptr<dotnet::ScriptDomain> domain = std::move(*prepared);
  dotnet::ScriptValue last;
  const dotnet::ScriptValue count = std::int32_t{kComponents};
  dotnet::ManagedError failure;
  if (!domain->Invoke("Bench.Scenarios", "AddTickers", nullptr, {&count, 1}, &last, &failure)) {
    std::fprintf(stderr, "script bench: %s\n", failure.Text().c_str());
    return 1;
  }
  b.engine->Step();
  for (int round = 0; round < kRounds; ++round) {
    figures.bareForForward.push_back(figures.bare.Round());
    figures.forward.push_back(FrameNanosPerComponent(*b.engine, *b.clock, kComponents));
  }

  // Module loops: a host member or property per call against the managed counterpart.
  auto loop = [&](const char* method, std::vector<dotnet::ScriptValue> args) {
    auto start = Clock::now();
    if (!domain->Invoke("Bench.Scenarios", method, nullptr, args, nullptr, &failure)) {
      std::fprintf(stderr, "script bench: %s\n", failure.Text().c_str());
      return -1.0;
    }
    return NanosSince(start) / kCalls;
  };
  bench::Rounds hostCall, managedCall, hostProperty, managedProperty;
  for (int round = 0; round < kRounds; ++round) {
    hostCall.push_back(loop("HostLoop", {last, std::int32_t{kCalls}}));
    managedCall.push_back(loop("ModuleLoop", {std::int32_t{kCalls}}));
    hostProperty.push_back(loop("HostPropertyLoop", {last, std::int32_t{kCalls}}));
    managedProperty.push_back(loop("ManagedPropertyLoop", {std::int32_t{kCalls}}));
    if (hostCall.back() < 0 || managedCall.back() < 0 || hostProperty.back() < 0 || managedProperty.back() < 0)
      return 1;
  }

  // The tickers go; 1,000 module movers come.
  for (const auto& object : b.engine->scenes().activeScene().roots()) engine::Destroy(*object);
  b.engine->Step();
  const dotnet::ScriptValue movers = std::int32_t{kMovers};
  if (!domain->Invoke("Bench.Scenarios", "AddMovers", nullptr, {&movers, 1}, nullptr, &failure)) {
    std::fprintf(stderr, "script bench: %s\n", failure.Text().c_str());
    return 1;
  }
  b.engine->Step();
  for (int round = 0; round < kRounds; ++round)
    figures.moduleMover.push_back(FrameNanosPerComponent(*b.engine, *b.clock, kMovers));

  bench::Print("bare_virtual_ns", figures.bareForPass, "ns");
  bench::Print("engine_pass_ns", figures.pass, "ns");
  bench::Print("engine_pass_vs_bare_virtual", bench::Ratio(figures.pass, figures.bareForPass), "x");
  bench::Print("forward_ns", figures.forward, "ns");
  bench::Print("forward_vs_bare_virtual", bench::Ratio(figures.forward, figures.bareForForward), "x");
  bench::Print("native_mover_ns", figures.nativeMover, "ns");
  bench::Print("module_mover_ns", figures.moduleMover, "ns");
  bench::Print("module_mover_vs_native", bench::Ratio(figures.moduleMover, figures.nativeMover), "x");
  bench::Print("host_property_ns", hostProperty, "ns");
  bench::Print("managed_property_ns", managedProperty, "ns");
  bench::Print("host_property_vs_managed", bench::Ratio(hostProperty, managedProperty), "x");
  bench::Print("host_call_ns", hostCall, "ns");
  bench::Print("managed_call_ns", managedCall, "ns");
  bench::Print("host_call_vs_managed", bench::Ratio(hostCall, managedCall), "x");
  domain.reset();

  // Start-up needs a process whose runtime has not started yet.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), const_cast<char*>("script-start"), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0) return 1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Run in a fresh process by the script group: the first module load of a process.
int RunScriptStart() {
  if (dotnet::MonoRuntime::IsRunning()) {
    std::fprintf(stderr, "script-start: the runtime already runs in this process\n");
    return 1;
  }
  BenchEngine b;
  engine::SceneObject& main = b.engine->scenes().activeScene().CreateObject("Main");
  const double rssBefore = ResidentMegabytes();
  auto bytes = ReadFile(ModuleDir() / "ScriptBenchModule.dll");
  auto start = Clock::now();
  auto prepared = bench::ModuleDomain(bytes);
  bool ok = prepared.ok();
  std::string error = ok ? std::string() : prepared.error();
  std::unique_ptr<dotnet::ScriptDomain> domain = ok ? std::move(*prepared) : nullptr;
  dotnet::ManagedError failure;
  MonoObject* program = ok ? domain->CreateInstance("HotFix.Program", &failure) : nullptr;
  const dotnet::ScriptValue args[] = {
      dotnet::ManagedRef{program ? domain->proxies().ProxyFor(&main, "Engine.SceneObject") : nullptr},
      std::string("Android")};
  ok = program && domain->Invoke("HotFix.Program", "StartHotFix", program, args, nullptr, &failure);
  const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!ok) {
    std::fprintf(stderr, "script-start: %s%s\n", error.c_str(), failure.Text().c_str());
    return 1;
  }
  bench::Print("script_start_ms", startMs, "ms");
  bench::Print("script_rss_mb", ResidentMegabytes() - rssBefore, "MB");
  return 0;
}

bench::GroupRegistration registration{"script", "the script host: module calls and crossings", &RunScriptBench};
// Needs a process whose runtime has not started yet: the script group runs it in a child.
bench::GroupRegistration startRegistration{"script-start", "the script host's start-up (run by the script group)",
                                           &RunScriptStart, false};

}  // namespace
