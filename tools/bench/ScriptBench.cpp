// vesper-bench script: the script host's crossings.
//   forward_vs_virtual     per component, a per-frame moment forwarded to 10,000 module components
//                          (engine pass, batched managed dispatch) over 10,000 C++ components' virtual call
//   reflective_vs_forward  per component, the same moment forwarded by one reflective invoke each (the
//                          runtime's invoke of the cached module method) over the batched forwarding
//   host_call_vs_managed   a module loop calling a host member (3-vector in and out) per call, over the
//                          same loop calling a module method doing the same arithmetic
//   script_start_ms        module bytes to the entry's return, runtime start included (fresh process)
//   script_rss_mb          what the runtime, domain, module and entry add to the resident memory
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
#include "tools/bench/BenchGroup.h"

extern char** environ;

namespace {

constexpr int kComponents = 10'000;
constexpr int kFrames = 60;
constexpr int kCalls = 2'000'000;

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

// Best time of `frames` engine steps, per component, in nanoseconds.
double BestFrameNanosPerComponent(engine::Engine& engine, engine::ManualClock& clock) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      clock.Advance(1.0 / 60);
      engine.Step();
    }
    best =
        std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFrames / kComponents);
  }
  return best;
}

// The plain C++ counterpart of a module component's per-frame step.
struct NativeTicker final : engine::Component {
  static inline int ticks = 0;
  int own = 0;
  void OnFrame() override {
    ++own;
    ++ticks;
  }
};

// A component that forwards its per-frame moment with one reflective invoke of the module method.
struct ReflectiveForwarder final : engine::Component {
  MonoMethod* method;
  dotnet::GcHandle instance;
  ReflectiveForwarder(MonoMethod* m, MonoObject* target) : method(m), instance(dotnet::GcHandle::Strong(target)) {}
  void OnFrame() override {
    MonoObject* thrown = nullptr;
    mono_runtime_invoke(method, instance.get(), nullptr, &thrown);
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

double NativeVirtualPerComponent() {
  BenchEngine b;
  for (int i = 0; i < kComponents; ++i)
    b.engine->scenes().activeScene().CreateObject("ticker").AddComponent<NativeTicker>();
  b.engine->Step();
  return BestFrameNanosPerComponent(*b.engine, *b.clock);
}

int RunScriptBench() {
  const double virtualCall = NativeVirtualPerComponent();
  BenchEngine b;
  std::string error;
  auto domain = scripthost::ScriptHost::CreateDomain(&error);
  if (!domain || !domain->LoadAssembly(ReadFile(ModuleDir() / "ScriptBenchModule.dll"), &error) ||
      !scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain, &error)) {
    std::fprintf(stderr, "script bench: %s\n", error.c_str());
    return 1;
  }
  dotnet::ScriptValue last;
  const dotnet::ScriptValue count = std::int32_t{kComponents};
  dotnet::ManagedError failure;
  if (!domain->Invoke("Bench.Scenarios", "AddTickers", nullptr, {&count, 1}, &last, &failure)) {
    std::fprintf(stderr, "script bench: %s\n", failure.Text().c_str());
    return 1;
  }
  b.engine->Step();
  const double forward = BestFrameNanosPerComponent(*b.engine, *b.clock);

  // The same moment forwarded the reflective way: each component crosses on its own, through the
  // runtime's invoke of its (cached) per-frame method.
  MonoMethod* update = dotnet::ScriptDomain::FindMethod(domain->FindType("Bench.Ticker"), "Update", 0);
  BenchEngine r;
  for (const auto& object : b.engine->scenes().activeScene().roots())
    for (const auto& component : object->components())
      if (MonoObject* managed = domain->proxies().ProxyFor(component.get(), nullptr))
        r.engine->scenes().activeScene().CreateObject("reflective").AddComponent<ReflectiveForwarder>(update, managed);
  r.engine->Step();
  const double reflective = BestFrameNanosPerComponent(*r.engine, *r.clock);
  r.engine.reset();

  // A host member per call against a module method per call, both from a module loop.
  auto loop = [&](const char* method, std::vector<dotnet::ScriptValue> args) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      if (!domain->Invoke("Bench.Scenarios", method, nullptr, args, nullptr, &failure)) {
        std::fprintf(stderr, "script bench: %s\n", failure.Text().c_str());
        return -1.0;
      }
      best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls);
    }
    return best;
  };
  const double hostCall = loop("HostLoop", {last, std::int32_t{kCalls}});
  const double managedCall = loop("ModuleLoop", {std::int32_t{kCalls}});
  if (hostCall < 0 || managedCall < 0) return 1;

  bench::Print("virtual_call_ns", virtualCall, "ns");
  bench::Print("forward_ns", forward, "ns");
  bench::Print("forward_vs_virtual", forward / virtualCall, "x");
  bench::Print("reflective_forward_ns", reflective, "ns");
  bench::Print("reflective_vs_forward", reflective / forward, "x");
  bench::Print("host_call_ns", hostCall, "ns");
  bench::Print("managed_call_ns", managedCall, "ns");
  bench::Print("host_call_vs_managed", hostCall / managedCall, "x");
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
  std::string error;
  auto domain = scripthost::ScriptHost::CreateDomain(&error);
  bool ok = domain && domain->LoadAssembly(bytes, &error) &&
            scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain, &error);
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
