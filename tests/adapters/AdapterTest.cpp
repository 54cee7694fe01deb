/*
 * Runs the adapters against a real Mono domain that holds a test module, and checks what host code
 * sees of module objects: text forms, messages, method lookup, adapter choice, enumeration and
 * iterators driven by frames. The tests share one domain through Module::Get, which creates module
 * objects by class name and supplies the images the adaptors are built with.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/adapters/CrossBindingMethod.h"
#include "dotnet/adapters/EventArgsAdapter.h"
#include "dotnet/adapters/ExceptionAdapter.h"
#include "dotnet/adapters/IAsyncStateMachineAdapter.h"
#include "dotnet/adapters/IDisposableAdapter.h"
#include "dotnet/adapters/IEnumerableAdapter.h"
#include "dotnet/adapters/IteratorAdapter.h"
#include "dotnet/adapters/ModuleRoutine.h"
#include "dotnet/interop/ManagedCallError.h"
#include "engine/EngineFixture.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"

namespace {

using namespace dotnet;

// A domain holding the module, initialised as the launch does.
struct Module {
  std::unique_ptr<ScriptDomain> domain;
  const ModuleImages* images_ = nullptr;
  // Must be set before a Named object is asked for its text, since HostText reads through it.
  Adaptor* speaking = nullptr;  // the adaptor whose text form is being taken

  // Built on first use and kept for the rest of the process, so static state in the module carries
  // over from one test to the next.
  static Module& Get() {
    static Module module;
    return module;
  }
  const ModuleImages& images() const { return *images_; }
  MonoClass* Class(const char* name) const { return domain->FindType(std::string("HotFix.") + name); }
  // mono_object_new only allocates; mono_runtime_object_init then runs the parameterless
  // constructor, which the class must have.
  MonoObject* New(const char* name) const {
    MonoObject* o = mono_object_new(domain->monoDomain(), Class(name));
    mono_runtime_object_init(o);
    return o;
  }
  MonoObject* CallStatic(const char* klass, const char* method) const {
    return InvokeOrThrow(ScriptDomain::FindMethod(Class(klass), method, 0), nullptr, nullptr);
  }

 private:
  Module() {
    InternalCalls::Add("HotFix.Named::HostText", reinterpret_cast<const void*>(&HostText));
    domain = testing_support::DomainWith("AdapterModule");
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // can't be used in a constructor.
    EXPECT_TRUE(status.ok()) << status.error();
    images_ = &domain->delegates().moduleImages();
  }
  // Being static, it reaches the adaptor through Get(), so it must not run while Get() is still
  // constructing the module.
  static MonoString* HostText(MonoObject*) {
    return mono_string_new(mono_domain_get(), Get().speaking->ToString().c_str());
  }
};

TEST(Adapters, TextFormIsTheModulesOwnOrElseTheClassName) {
  Module& m = Module::Get();
  EventArgsAdaptor plain(m.New("Plain"), m.images());
  EXPECT_EQ(plain.ToString(), "HotFix.Plain");
  EventArgsAdaptor named(m.New("Named"), m.images());
  m.speaking = &named;
  // The module's text form asks for the adaptor's: it gets the class name instead of recursing.
  EXPECT_EQ(named.ToString(), "Named(HotFix.Named)");
  // Asked a second time to show that whatever stops the recursion is released after the first
  // call.
  EXPECT_EQ(named.ToString(), "Named(HotFix.Named)");
}

TEST(Adapters, ModuleExceptionWithoutItsOwnMessageGivesTheHostMessage) {
  Module& m = Module::Get();
  ExceptionAdaptor quiet(m.New("QuietError"), m.images());
  EXPECT_EQ(quiet.Message(), "Exception of type 'HotFix.QuietError' was thrown.");
  ExceptionAdaptor loud(m.New("LoudError"), m.images());
  // The module's prefix stands before the host's default message, so an override can still build
  // on the host's text.
  EXPECT_EQ(loud.Message(), "loud: Exception of type 'HotFix.LoudError' was thrown.");
  quiet.SetSource("deck");
  EXPECT_EQ(quiet.Source(), "deck");
}

TEST(Adapters, MethodHandlesMatchTheExactSignatureAndRememberAbsence) {
  Module& m = Module::Get();
  MonoObject* probe = m.New("Probe");
  struct Case {
    const char* name;
    std::vector<std::string> parameters;
    const char* result;
    bool exists;
  };
  // Parameters and result both count: Int64 in place of Int32, or no result in place of Int32, is
  // no match, and Int32& by reference differs from plain Int32. An empty result string means void.
  const Case cases[] = {
      {"Score", {"System.Int32"}, "System.Int32", true},
      {"Score", {"System.Int64"}, "System.Int32", false},
      {"Score", {"System.Int32"}, "", false},
      {"Touch", {"System.Int32&"}, "", true},
      {"Touch", {"System.Int32"}, "", false},
      {"ToString", {}, "System.String", false},  // only the host's: not a module method
  };
  for (const auto& c : cases) {
    // Both questions go to the same handle, so the second answer must agree with what the first
    // lookup found.
    CrossBindingMethod handle(c.name, c.parameters, c.result, m.images());
    EXPECT_EQ(handle.Exists(probe), c.exists) << c.name;
    EXPECT_EQ(handle.ShouldInvokeBase(probe), !c.exists) << c.name;
  }
  CrossBindingMethod score("Score", {"System.Int32"}, "System.Int32", m.images());
  // Mono takes a value-type argument as a pointer to the value and returns a value-type result
  // boxed, hence the unbox below.
  std::int32_t seven = 7;
  void* args[] = {&seven};
  EXPECT_EQ(*static_cast<std::int32_t*>(mono_object_unbox(score.Invoke(probe, args))), 7);
  // The in-call state must be cleared again once Invoke has returned.
  EXPECT_FALSE(score.inCall());
}

TEST(Adapters, RegistryFindsTheAdapterByFirstHostBaseOrInterface) {
  Module& m = Module::Get();
  const auto& registry = m.domain->registries();
  EXPECT_EQ(registry.FindAdaptorFor(m.Class("LoudError"), m.images())->AdaptorType(), "ExceptionAdapter.Adaptor");
  EXPECT_EQ(registry.FindAdaptorFor(m.Class("Plain"), m.images())->AdaptorType(), "EventArgsAdapter.Adaptor");
  EXPECT_EQ(registry.FindAdaptorFor(m.Class("Deck"), m.images())->AdaptorType(), "IEnumerableAdapter.Adaptor");
  EXPECT_EQ(registry.FindAdaptorFor(m.Class("Pages"), m.images())->AdaptorType(), "IScrollerDelegateAdapter.Adapter");
  // The iterator's class is read off a live object, since here it is known only through what Run
  // returns.
  MonoObject* iterator = m.CallStatic("Steps", "Run");
  EXPECT_EQ(registry.FindAdaptorFor(mono_object_get_class(iterator), m.images())->AdaptorType(),
            "IteratorAdapter.Adaptor");
  EXPECT_EQ(registry.FindAdaptorFor(m.Class("Probe"), m.images()), nullptr);
}

TEST(Adapters, EnumerableAndDisposableForwardOrDoNothing) {
  Module& m = Module::Get();
  EnumerableAdaptor deck(m.New("Deck"), m.images());
  MonoObject* enumerator = deck.GetEnumerator();
  ASSERT_NE(enumerator, nullptr);
  IteratorAdapter::Adaptor items(enumerator, m.images());
  // Deck yields the single item 1. Current is read only after MoveNext has returned true, and the
  // second MoveNext reports the end.
  ASSERT_TRUE(items.MoveNext());
  EXPECT_EQ(*static_cast<std::int32_t*>(mono_object_unbox(items.Current())), 1);
  EXPECT_FALSE(items.MoveNext());
  // Probe offers nothing to dispose or enumerate, so Dispose must pass quietly and GetEnumerator
  // must give null.
  DisposableAdaptor nothingToDispose(m.New("Probe"), m.images());
  EXPECT_NO_THROW(nothingToDispose.Dispose());
  EXPECT_EQ(EnumerableAdaptor(m.New("Probe"), m.images()).GetEnumerator(), nullptr);
}

class Host : public engine::Component {};

TEST(Adapters, EngineRunsAModuleIteratorOverFramesWithAWaitOfSeconds) {
  Module& m = Module::Get();
  testing_support::EngineFixture fx;
  auto& host = fx.scene().CreateObject("host").AddComponent<Host>();
  auto iterator = std::make_shared<IteratorAdapter::Adaptor>(m.CallStatic("Steps", "Run"), m.images());
  auto log = [&] { return ToUtf8(m.CallStatic("Steps", "Log")); };

  // Starting runs the iterator up to its first yield at once, so "start" is logged before any
  // frame.
  host.StartRoutine(RunModuleIterator(iterator, m.images(), m.domain->LifeToken()));
  EXPECT_EQ(log(), "start");
  fx.Frame(0.1);
  EXPECT_EQ(log(), "start;after a frame");
  // The wait began in the frame just run. 0.2 + 0.2 = 0.4 falls short of 0.5; the third 0.2 brings
  // it to 0.6 and ends the wait.
  fx.Frame(0.2);
  fx.Frame(0.2);
  EXPECT_EQ(log(), "start;after a frame");  // 0.4 s of the half second
  fx.Frame(0.2);
  EXPECT_EQ(log(), "start;after a frame;after half a second;inner");
  // One frame finishes the inner iterator and lets the outer one run on to its end.
  fx.Frame(0.1);
  EXPECT_EQ(log(), "start;after a frame;after half a second;inner;inner end;end");
  // After one more frame, the finished routine must be gone from the engine's list.
  fx.Frame(0.1);
  EXPECT_EQ(fx.engine->routines().count(), 0u);
}

}  // namespace
