// vesper-bench script: delegate_vs_crossing — a module predicate held by C++ through its convertor and
// called per item, over one bare crossing (an unmanaged thunk) into the same managed method.
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "dotnet/delegates/DelegateRegistry.h"
#include "dotnet/delegates/ManagedCallable.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptHost.h"
#include "scripthost/delegates/ManagedTypeNames.h"
#include "tools/bench/BenchDomain.h"
#include "tools/bench/BenchGroup.h"

namespace {

// Times two routes into managed code with the same arguments: a predicate bound as a C++ callable,
// and a thunk called directly on the filter object. RunDelegateBench loads the module into a
// script domain, enters that domain, prepares both routes and passes each one's loop to
// NanosPerCall in every round. The two lists of rounds then give the separate figures and their
// ratio.
constexpr int kCalls = 2'000'000;
constexpr int kRounds = 7;

// Resolved from the executable's own location through the Linux proc link, so the current
// directory does not matter.
std::filesystem::path BuildDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".."; }

// Per-call time in nanoseconds of one round.
template <class F>
double NanosPerCall(F&& callMany) {
  {
    auto start = std::chrono::steady_clock::now();
    int hits = callMany();
    auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (hits < 0) std::printf("%d", hits);  // keeps the calls from being optimised away
    // The loop's own overhead is included: 10 ms for a round of 2,000,000 calls gives 5 ns per
    // call.
    return elapsed / kCalls;
  }
}

int RunDelegateBench() {
  std::ifstream in(BuildDir() / "csharp" / "DelegateBenchModule.dll", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto prepared = bench::ModuleDomain(bytes);
  if (!prepared) {
    std::fprintf(stderr, "delegate bench: %s\n", prepared.error().c_str());
    return 1;
  }
  std::unique_ptr<dotnet::ScriptDomain> domain = std::move(*prepared);
  // Declared after the domain, so it is destroyed first and never outlives the domain it refers
  // to.
  dotnet::ScriptDomain::Scope scope(*domain);
  dotnet::DelegateRegistry& registry = domain->delegates();
  MonoImage* image = domain->moduleImage();
  MonoDomain* monoDomain = domain->monoDomain();

  MonoClass* bench = mono_class_from_name(image, "HotFix", "DelegateBench");
  MonoObject* exception = nullptr;
  MonoObject* predicateObject =
      mono_runtime_invoke(mono_class_get_method_from_name(bench, "MakePredicate", 0), nullptr, nullptr, &exception);
  // Describes the delegate type wanted, a predicate over an int, matching the bool(std::int32_t)
  // signature bound below.
  const auto slot =
      scripthost::ManagedDelegateTypeOf({scripthost::DelegateKind::Predicate, {scripthost::TypeRole::Int}});
  auto held = registry.Hold(predicateObject, &slot);
  auto bound = dotnet::ManagedCallable<bool(std::int32_t)>::Bind(std::move(held.held));
  if (exception || !bound) {
    // A message from Hold comes first, since Bind works on what Hold returned.
    std::fprintf(stderr, "delegate bench: %s\n", held.error.empty() ? bound.error().c_str() : held.error.c_str());
    return 1;
  }
  const auto predicate = std::move(*bound);

  // The same method, crossed into directly with the filter object as receiver.
  MonoClass* filterClass = mono_class_from_name(image, "HotFix", "Filter");
  MonoClassField* filterField = mono_class_get_field_from_name(bench, "filter");
  MonoObject* filter = nullptr;
  // Mono keeps static fields per domain, so the read goes through the class's vtable in this
  // domain.
  mono_field_static_get_value(mono_class_vtable(monoDomain, bench), filterField, &filter);
  // The handle keeps the filter object alive across the rounds. Passing false leaves it unpinned,
  // so the collector may still move it.
  std::uint32_t filterHandle = mono_gchandle_new(filter, false);
  using Thunk = MonoBoolean (*)(MonoObject*, std::int32_t, MonoObject**);
  // An unmanaged thunk takes the receiver first and an extra exception slot last, which is why
  // Thunk has three parameters for a one-argument method.
  auto accept = reinterpret_cast<Thunk>(
      mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(filterClass, "Accept", 1)));

  // Rounds alternate between both sides.
  bench::Rounds viaDelegate, bare;
  // Slow drift in machine speed then affects both sides alike, and Ratio can compare values taken
  // close together.
  for (int round = 0; round < kRounds; ++round) {
    viaDelegate.push_back(NanosPerCall([&] {
      int hits = 0;
      // The mask cycles the argument through 0 to 1023, so call 1024 passes 0 again. Both loops
      // use the same sequence, and hits stays at or below 2,000,000, well within an int.
      for (int i = 0; i < kCalls; ++i) hits += predicate(i & 1023);
      return hits;
    }));
    bare.push_back(NanosPerCall([&] {
      int hits = 0;
      // Looked up once per round, because the object behind an unpinned handle may have moved
      // since the last one. The lookup stays outside the loop, so its cost is spread over all the
      // calls.
      MonoObject* receiver = mono_gchandle_get_target(filterHandle);
      MonoObject* error = nullptr;
      for (int i = 0; i < kCalls; ++i) hits += accept(receiver, i & 1023, &error);
      return hits;
    }));
  }
  // Released only after the last round, as every bare round resolves its receiver through it.
  mono_gchandle_free(filterHandle);
  bench::Print("delegate_call_ns", viaDelegate, "ns");
  bench::Print("bare_crossing_ns", bare, "ns");
  bench::Print("delegate_vs_crossing", bench::Ratio(viaDelegate, bare), "x");
  return 0;
}

bench::GroupRegistration registration{"script", "the script host: module calls and crossings", &RunDelegateBench};

}  // namespace
