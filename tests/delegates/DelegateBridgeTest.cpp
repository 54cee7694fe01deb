/*
 * These tests run delegates from a managed module through the registry into host code and back.
 * One shared Runtime loads the module and registers three host functions as internal calls; a test
 * calls a method of HotFix.Lambdas, which hands a delegate to one of them. The host function has
 * the registry hold the delegate, then binds and calls it or stores it, and passes refusals and
 * managed exceptions back through its error argument. As the runtime is shared by the whole
 * process, what one test leaves in it is visible to the next.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdlib>

#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/delegates/DelegateRegistry.h"
#include "dotnet/delegates/ManagedCallable.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"
#include "scripthost/delegates/ManagedTypeNames.h"

namespace {

using dotnet::DelegateRegistry;
using dotnet::ManagedCallable;
using dotnet::ManagedDelegateType;

// A domain holding the module, initialised as the launch does, and the host slots the module's code
// calls. One per test process: the slots are internal calls of the process.
struct Runtime {
  // Declared first and so destroyed last: the held delegates and the toggle below are released
  // while the domain still exists.
  std::unique_ptr<dotnet::ScriptDomain> domain;
  DelegateRegistry* registry = nullptr;
  std::vector<std::unique_ptr<dotnet::HeldDelegate>> held;
  ManagedCallable<void(bool)> toggle;

  // Built on first use. The host functions reach their state through this call too, so the module
  // may call them only after the constructor has finished.
  static Runtime& Get() {
    static Runtime runtime;
    return runtime;
  }

  // Finds a static method by name and argument count and calls it. A missing method or a managed
  // exception is recorded as a test failure but does not stop the test. The arguments follow
  // Mono's convention: objects are passed as they are, value types by address.
  MonoObject* Call(const char* method, void** args = nullptr, int argc = 0) {
    MonoMethod* m = dotnet::ScriptDomain::FindMethod(domain->FindType("HotFix.Lambdas"), method, argc);
    EXPECT_NE(m, nullptr) << method;
    dotnet::ManagedError error;
    MonoObject* result = domain->Call(m, nullptr, args, &error);
    EXPECT_TRUE(error.type.empty()) << method << ": " << error.Text();
    return result;
  }
  std::string CallForText(const char* method) { return dotnet::ToUtf8(Call(method)); }

 private:
  // Mono reads this variable when it starts, so it is set before the domain is made; the final 0
  // leaves a value already in the environment alone.
  Runtime() {
    // Managed frames are marked precisely, so that a stale slot of a finished call cannot keep the
    // released lambda's target alive in the collection test.
    setenv("MONO_GC_PARAMS", "stack-mark=precise", 0);
    // Registered before the module's code runs, because Mono looks up an internal call by this
    // name when managed code needs it.
    dotnet::InternalCalls::Add("HotFix.HostSlots::FindIndexNative", reinterpret_cast<const void*>(&FindIndex));
    dotnet::InternalCalls::Add("HotFix.HostSlots::SetToggleNative", reinterpret_cast<const void*>(&SetToggle));
    dotnet::InternalCalls::Add("HotFix.HostSlots::HoldNative", reinterpret_cast<const void*>(&Hold));
    domain = testing_support::DomainWith("DelegateModule");
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    EXPECT_TRUE(status.ok()) << status.error();
    registry = &domain->delegates();
  }

  // A host list search: the first index whose item the module's predicate accepts.
  static std::int32_t FindIndex(MonoArray* items, MonoObject* match, MonoObject** error) {
    static const ManagedDelegateType slot =
        scripthost::ManagedDelegateTypeOf({scripthost::DelegateKind::Predicate, {scripthost::TypeRole::Int}});
    *error = nullptr;
    // Holding against the slot's type makes the registry check that the delegate fits a predicate
    // over int, or can be converted to one.
    auto result = Get().registry->Hold(match, &slot);
    if (!result.held) {
      *error = DelegateRegistry::RefusalException(result);
      // No index is valid here; the error object is what tells a refusal from a search without a
      // match.
      return -1;
    }
    // Ownership moves into the bound callable, so the delegate is held until this function
    // returns.
    auto predicate = ManagedCallable<bool(std::int32_t)>::Bind(std::move(result.held));
    EXPECT_TRUE(predicate) << predicate.error();
    if (!predicate) return -1;
    // A C++ exception must not unwind through the managed frames that called this function, so it
    // is caught here and handed over as an object.
    try {
      for (uintptr_t i = 0; i < mono_array_length(items); ++i)
        if ((*predicate)(mono_array_get(items, std::int32_t, i))) return static_cast<std::int32_t>(i);
    } catch (const dotnet::ManagedCallError& e) {
      *error = e.exception();  // the module's own exception goes back unchanged
    }
    // Reached when no item matched and also after a caught exception; only the error argument
    // tells the two apart.
    return -1;
  }

  // Keeps the delegate beyond the call, in the shared toggle. If binding fails the toggle becomes
  // empty, and if nothing was held the previous one stays.
  static void SetToggle(MonoObject* onToggle, MonoObject** error) {
    static const ManagedDelegateType slot =
        scripthost::ManagedDelegateTypeOf({scripthost::DelegateKind::EngineAction, {scripthost::TypeRole::Bool}});
    *error = nullptr;
    auto result = Get().registry->Hold(onToggle, &slot);
    if (result.held) {
      auto bound = ManagedCallable<void(bool)>::Bind(std::move(result.held));
      Get().toggle = bound ? *bound : ManagedCallable<void(bool)>();
    }
    // The refusal is read on its own, as the held delegate may already have been moved out of the
    // result.
    if (result.refusal != DelegateRegistry::Refusal::None) *error = DelegateRegistry::RefusalException(result);
  }

  // Holds without a slot type, so no conversion to a particular delegate type is asked for. The
  // delegate then lives until the vector is cleared.
  static void Hold(MonoObject* callback, MonoObject** error) {
    *error = nullptr;
    auto result = Get().registry->Hold(callback);
    if (result.held)
      Get().held.push_back(std::move(result.held));
    else
      *error = DelegateRegistry::RefusalException(result);
  }
};

TEST(DelegateBridge, InitialisationLeavesTheRegistriesCounts) {
  auto& domain = *Runtime::Get().domain;
  EXPECT_EQ(domain.registries().adaptorCount(), 9u);
  EXPECT_EQ(domain.delegates().methodDelegateCount(), 70u);
  EXPECT_EQ(domain.delegates().functionDelegateCount(), 66u);
  // The table lists 105 convertors, but two repeat an earlier target type and replace its entry,
  // which leaves 103.
  EXPECT_EQ(domain.delegates().convertorCount(), 103u);
}

TEST(DelegateBridge, ModulePredicateIsFoundByAHostListSearch) {
  Runtime& rt = Runtime::Get();
  MonoArray* items = mono_array_new(rt.domain->monoDomain(), mono_get_int32_class(), 4);
  const std::int32_t values[] = {1, 8, 3, 12};
  for (int i = 0; i < 4; ++i) mono_array_set(items, std::int32_t, i, values[i]);
  std::int32_t limit = 5;
  // The array is passed as an object and the limit by address, so assigning a new limit below
  // changes the next call without rebuilding the arguments.
  void* args[] = {items, &limit};
  // Above 5 the first item is 8, at index 1; above 10 it is 12, at index 3.
  EXPECT_EQ(*static_cast<std::int32_t*>(mono_object_unbox(rt.Call("FirstAbove", args, 2))), 1);
  limit = 10;
  EXPECT_EQ(*static_cast<std::int32_t*>(mono_object_unbox(rt.Call("FirstAbove", args, 2))), 3);
  // A function of the same signature is wrapped by the predicate's convertor; another shape is an invalid cast.
  EXPECT_EQ(rt.CallForText("HandOverFuncAsPredicate"), "accepted");
  EXPECT_EQ(rt.CallForText("HandOverComparisonAsPredicate"),
            "InvalidCastException: invalid cast: System.Comparison`1<System.Int32> "
            "(Func<System.Int32, System.Int32, System.Int32>) cannot be converted to System.Predicate`1<System.Int32> "
            "(Func<System.Int32, System.Boolean>)");
}

TEST(DelegateBridge, ModuleExceptionInsideAHostCallReachesTheModuleUnchanged) {
  Runtime& rt = Runtime::Get();
  // One element is enough for the predicate to be called once and throw.
  MonoArray* items = mono_array_new(rt.domain->monoDomain(), mono_get_int32_class(), 1);
  void* args[] = {items};
  EXPECT_EQ(dotnet::ToUtf8(rt.Call("FirstAboveThrowing", args, 1)), "InvalidOperationException: no search today");
}

TEST(DelegateBridge, EngineActionOfBoolUsesTheLaterOfItsTwoRegistrations) {
  Runtime& rt = Runtime::Get();
  const auto type =
      scripthost::ManagedDelegateTypeOf({scripthost::DelegateKind::EngineAction, {scripthost::TypeRole::Bool}});
  const auto* convertor = rt.registry->FindConvertor(type);
  ASSERT_NE(convertor, nullptr);
  // The type is registered at entries 60 and 90 of the table, counted from 1; the number shows
  // that the later one is in force.
  EXPECT_EQ(convertor->registration, 90);
  rt.Call("ListenToToggle");
  // Fatal, because the calls below need a bound delegate.
  ASSERT_TRUE(rt.toggle);
  rt.toggle(true);
  rt.toggle(false);
  dotnet::ScriptValue text;
  rt.domain->Invoke("HotFix.Lambdas", "Toggled", nullptr, {}, &text);
  EXPECT_EQ(std::get<std::string>(text), "on;off;");
}

TEST(DelegateBridge, HandOverOfAnUnregisteredSignatureIsRefusedWithItsName) {
  Runtime& rt = Runtime::Get();
  EXPECT_EQ(rt.CallForText("HandOverUnregistered"),
            "ArgumentException: no delegate signature registered for "
            "Func<System.Int32, System.String, System.Boolean>");
  EXPECT_EQ(rt.CallForText("HandOverModuleObjectPredicate"), "accepted");
}

TEST(DelegateBridge, ConvertorForANonDelegateTypeIsNotSupported) {
  // A registry of its own, so that the failed registration cannot disturb the shared one; it only
  // borrows the domain to look up types.
  DelegateRegistry registry;
  registry.SetTypeResolver([](const std::string& name) { return Runtime::Get().domain->FindType(name); });
  engine::Status status = registry.RegisterDelegateConvertor({"System.String", {}}, {{}, {}});
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "not supported: System.String is not a delegate type");
  // A refused registration must leave no entry behind.
  EXPECT_EQ(registry.convertorCount(), 0u);
}

TEST(DelegateBridge, HeldLambdaIsReleasedWithItsHolder) {
  Runtime& rt = Runtime::Get();
  // Earlier tests may have left delegates here, and the count below expects exactly one.
  rt.held.clear();
  rt.Call("HandOverCapturing");
  ASSERT_EQ(rt.held.size(), 1u);
  // Checked while the holder still exists, so that the later false can only come from the release.
  EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(rt.Call("CapturedAlive"))));
  rt.held.clear();
  EXPECT_FALSE(*static_cast<bool*>(mono_object_unbox(rt.Call("CapturedAlive"))));
}

}  // namespace
