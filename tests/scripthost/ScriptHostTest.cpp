/*
 * Runs a probe module against a live engine and checks what crosses between managed and native
 * code in both directions. The fixture joins an engine, a domain and a log capture, then
 * initialises the script runtime. Tests enter managed code through Call and turn a returned proxy
 * into its scene object with Native. Results are observed in the module's journal, the engine log,
 * static managed fields and the native objects. Starts, updates and destruction need a frame step,
 * so the place of each Frame call matters.
 */
#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include <fstream>

#include "engine/EngineFixture.h"
#include "engine/core/SceneObject.h"
#include "launch/GM.h"
#include "platform/SDKManager.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/HostBindingsGlue.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ProtoTypeRegistry.h"
#include "scripthost/ScriptTestSupport.h"
#include "sdk/SharingComponent.h"
#include "support/LogCapture.h"
#include "uiinput/UIEvent.h"

using dotnet::ManagedError;
using dotnet::ManagedRef;
using dotnet::ScriptValue;
using scripthost::LoadScriptRuntime;

namespace {

// An engine on a manual clock and a domain holding the probe module, initialised as the launch does.
struct ScriptHostTest : testing::Test, testing_support::EngineFixture {
  // Base classes are built before members, so the engine exists before the domain is made and the
  // capture subscribes. Teardown runs in reverse: the capture and the domain go before the engine.
  std::unique_ptr<dotnet::ScriptDomain> domain = testing_support::DomainWith("Probe");
  testing_support::LogCapture log{*engine};

  // Fatal assertions cannot be used in a constructor, so a failed initialisation throws, which
  // keeps the test body from running.
  ScriptHostTest() {
    engine::Status status = LoadScriptRuntime::InitializeScriptRuntime(*domain);
    if (!status) throw std::runtime_error(status.error());
    // Tests compare the whole journal text, so it has to start empty.
    Call("Journal", "Clear");
  }

  // Invokes a static method of a Probe class, hence the null instance. A failed call records a
  // non-fatal test failure and still returns `result`, so the test carries on past it.
  ScriptValue Call(const char* type, const char* method, std::vector<ScriptValue> args = {}) {
    ScriptValue result;
    ManagedError error;
    if (!domain->Invoke(std::string("Probe.") + type, method, nullptr, args, &result, &error))
      ADD_FAILURE() << method << ": " << error.Text();
    return result;
  }
  std::string Journal() { return std::get<std::string>(Call("Journal", "Text")); }
  // Reads the id held by the proxy, finds the native object under that id and casts it. An object
  // that is not a SceneObject makes the reference cast throw std::bad_cast.
  engine::SceneObject& Native(const ScriptValue& proxy) {
    auto* object = domain->proxies().Find(domain->proxies().ReadId(std::get<ManagedRef>(proxy).object));
    return dynamic_cast<engine::SceneObject&>(*object);
  }
  bool Logged(engine::LogType type, const std::string& text) const { return log.Logged(type, text); }
};

TEST_F(ScriptHostTest, InitialisationFillsTheDomainsRegistriesAndStartsTheBindings) {
  const auto& r = domain->registries();
  // The literal totals here pin what initialisation registers; adding or dropping an adaptor,
  // redirection, delegate or convertor there means changing them too.
  EXPECT_EQ(r.adaptorCount(), 9u);
  EXPECT_NE(r.FindAdaptor("Engine.ScriptComponent"), nullptr);
  EXPECT_EQ(r.redirectionCount(), 8u);
  EXPECT_EQ(domain->delegates().methodDelegateCount(), 70u);
  EXPECT_EQ(domain->delegates().functionDelegateCount(), 66u);
  EXPECT_EQ(domain->delegates().convertorCount(), 103u);
  EXPECT_EQ(r.valueTypeBinderCount(), 4u);
  for (const char* type : {"Engine.Vector3", "Engine.Quaternion", "Engine.Vector2", "Engine.Vector4"})
    EXPECT_NE(r.FindValueTypeBinder(type), nullptr) << type;
  // Compared with the glue's own count, not with a literal.
  EXPECT_EQ(r.generatedBindingCount(), scripthost::glue::HostMemberCount());
  auto& protoTypes = scripthost::ProtoTypeRegistry::Shared();
  // The registry is shared rather than owned by a domain, so it has to point at this fixture's
  // domain and hand out that domain's classes.
  EXPECT_EQ(protoTypes.domain(), domain.get());
  EXPECT_EQ(protoTypes.Find("Probe.SerializablePayload"), domain->FindType("Probe.SerializablePayload"));
}

TEST_F(ScriptHostTest, AModuleComponentOnAnInactiveObjectAwakesWhenActivatedThenEnablesThenStarts) {
  ScriptValue object = Call("Scenarios", "AddRecorder", {false});
  // The constructor runs inside the add call, but there is no awake entry because the object is
  // inactive.
  EXPECT_EQ(Journal(), "ctor(True),added,found,by name True,all 1,host lookup True,back True");
  engine::SceneObject& native = Native(object);
  ASSERT_EQ(native.components().size(), 1u);
  // On the native side the managed component is represented by a single adaptor component.
  EXPECT_NE(dynamic_cast<scripthost::ComponentAdapter::Adaptor*>(native.components()[0].get()), nullptr);
  Frames(2);
  EXPECT_EQ(Journal(), "ctor(True),added,found,by name True,all 1,host lookup True,back True");  // still waiting
  Call("Journal", "Clear");
  Call("Scenarios", "SetActive", {object, true});
  EXPECT_EQ(Journal(), "awake,enable");
  Frame();
  // One frame is enough for start, update and late, in that order.
  EXPECT_EQ(Journal(), "awake,enable,start,update,late");
  Call("Journal", "Clear");
  engine->SetAppPaused(true);
  Call("Scenarios", "SetActive", {object, false});
  Frame();  // inactive: no per-frame moments
  Call("Scenarios", "Destroy", {object});
  Frame();
  // The pause arrives before the disable, and neither of the two frames adds an update or late
  // entry.
  EXPECT_EQ(Journal(), "pause(True),disable,destroy");
}

TEST_F(ScriptHostTest, DestroyingTheObjectWhileTheAwakeWaitsEndsItWithoutCallingTheModule) {
  ScriptValue object = Call("Scenarios", "AddRecorder", {false});
  Call("Journal", "Clear");
  Call("Scenarios", "Destroy", {object});
  Frames(2);
  // A component that never awoke gets no destroy entry either, unlike the one in the test above.
  EXPECT_EQ(Journal(), "");
}

TEST_F(ScriptHostTest, AnActiveObjectsModuleComponentAwakesAtOnce) {
  Call("Scenarios", "AddRecorder", {true});
  // Compared with the inactive case, awake and enable now come before "added": both run before the
  // add call returns to the module.
  EXPECT_EQ(Journal(), "ctor(True),awake,enable,added,found,by name True,all 1,host lookup True,back True");
}

TEST_F(ScriptHostTest, PerFrameMomentsReachEveryComponentOnceAFrameAndAFaultStopsNoOther) {
  ScriptValue tickers = Call("Scenarios", "AddTickers", {std::int32_t{50}});
  Native(tickers).AddComponent<engine::Component>();  // a host component in between changes nothing
  Call("Scenarios", "AddFaultyTicker", {tickers});
  ScriptValue more = Call("Scenarios", "AddTickers", {std::int32_t{50}});
  // This frame starts the components and ticks them as well, so it counts as the first of the four
  // below.
  Frame();  // start
  Frames(3);
  // The count is a static field of the managed class, read through the class's vtable in this
  // domain. Mono copies the raw value out, so the receiving variable must match the field's type,
  // here a 32-bit integer.
  MonoClassField* ticks = mono_class_get_field_from_name(domain->FindType("Probe.Ticker"), "ticks");
  auto readTicks = [&] {
    std::int32_t value = 0;
    mono_field_static_get_value(mono_class_vtable(domain->monoDomain(), domain->FindType("Probe.Ticker")), ticks,
                                &value);
    return value;
  };
  EXPECT_EQ(readTicks(), 400);  // 100 components, 4 frames
  // The faulty ticker throws once a frame and is not switched off after its first failure: four
  // frames, four records. The 50 tickers added after it are part of the 400, so its fault did not
  // cut the frame short.
  int faults = 0;
  for (const auto& record : log.OfType(engine::LogType::Exception))
    faults += record.message == "System.InvalidOperationException: tick failed";
  EXPECT_EQ(faults, 4);
  Call("Scenarios", "SetActive", {more, false});
  Frame();
  // Only the first 50 tickers are still active, so one more frame gives 400 + 50 = 450.
  EXPECT_EQ(readTicks(), 450);
}

TEST_F(ScriptHostTest, AModuleClassWithoutTheScriptedBaseNeedsAnAdapter) {
  // The refusal is no exception: the module sees null, and the reason goes to the engine log.
  EXPECT_EQ(std::get<std::string>(Call("Scenarios", "AddNeedingAdapter")), "null");
  EXPECT_TRUE(Logged(engine::LogType::Error, "Engine.Component, need to generate adapter"));
}

TEST_F(ScriptHostTest, AVectorCrossesIntoTheHostAndBackUnboxed) {
  engine::SceneObject& native = engine->scenes().activeScene().CreateObject("placed");
  MonoObject* proxy = domain->proxies().ProxyFor(&native, "Engine.SceneObject");
  MonoClass* vector = domain->FindType("Engine.Vector3");
  engine::Vector3 offset{1.5f, -2, 4};
  // Boxing copies the bytes of the native struct into a managed object, so both Vector3 types must
  // have the same layout.
  MonoObject* boxed = mono_value_box(domain->monoDomain(), vector, &offset);
  ScriptValue result;
  ManagedError error;
  const ScriptValue args[] = {ManagedRef{proxy}, ManagedRef{boxed}};
  ASSERT_TRUE(domain->Invoke("Probe.Scenarios", "MovedBy", nullptr, args, &result, &error)) << error.Text();
  EXPECT_EQ(native.placement().position(), offset);
  // Unboxing gives a pointer into the managed object, not a copy. The scene object stands at the
  // offset itself, while the returned vector is twice that: (1.5, -2, 4) becomes (3, -4, 8).
  auto* moved = static_cast<engine::Vector3*>(mono_object_unbox(std::get<ManagedRef>(result).object));
  EXPECT_EQ(*moved, (engine::Vector3{3, -4, 8}));
}

TEST_F(ScriptHostTest, NativeErrorsReachTheModuleAsExceptionsItCanCatch) {
  // Call would record a failure if the exception left the module, so this also checks that it was
  // caught there.
  EXPECT_EQ(std::get<std::string>(Call("Scenarios", "CatchDestroyedAccess")),
            "caught The object of type Engine.SceneObject has been destroyed but is still being accessed");
  EXPECT_EQ(std::get<std::string>(Call("Scenarios", "CatchNullArgument")), "caught The object to destroy is null");
}

TEST_F(ScriptHostTest, AProxyIsTheSameObjectEachTimeAndComparesEqualToNullOnceDestroyed) {
  EXPECT_TRUE(std::get<bool>(Call("Scenarios", "Keep", {std::string("kept")})));
  EXPECT_FALSE(std::get<bool>(Call("Scenarios", "KeptIsNull")));
  Call("Scenarios", "DestroyKept");
  EXPECT_FALSE(std::get<bool>(Call("Scenarios", "KeptIsNull")));  // destruction takes effect at the frame's end
  Frame();
  EXPECT_TRUE(std::get<bool>(Call("Scenarios", "KeptIsNull")));
  // The managed proxy outlives its native object: the ordinary comparison says null, the reference
  // itself is not.
  EXPECT_FALSE(std::get<bool>(Call("Scenarios", "KeptIsReferenceNull")));
}

// Resident memory of this process in kB. The second number in statm counts pages, so with
// 4096-byte pages 2,500 pages give 10,000 kB. The result is 0 if the file cannot be read.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(ScriptHostTest, HundredThousandSceneObjectsMadeAndDestroyedByTheModuleLeaveMemoryFlat) {
  auto round = [&](int batches) {
    for (int i = 0; i < batches; ++i) {
      Call("Scenarios", "CreateAndDestroy", {std::int32_t{1000}});
      // Destruction takes effect at the end of a frame; without this step the destroyed objects of
      // all batches would pile up.
      Frame();
    }
    // Comes after the last batch of each round, so both memory readings are taken at the same
    // point.
    Call("Scenarios", "Collect");
  };
  // Code compiled and the managed and native heaps at their working size (the first tens of thousands
  // grow them once, by about 3 MB); from then on making and destroying objects costs no memory.
  round(50);
  long before = ResidentKilobytes();
  round(100);
  long after = ResidentKilobytes();
  // Allows ten percent growth over 100,000 objects: from 80,000 kB the limit would be 88,000 kB.
  EXPECT_LT(after, before * 1.10) << "before " << before << " kB, after " << after << " kB";
  // The two rounds make 150,000 objects, so the bound fails if the proxy table keeps an entry for
  // each of them.
  EXPECT_LT(domain->proxies().size(), 5000u);
}

TEST_F(ScriptHostTest, SerializeGivesTheWholeZeroPaddedBufferInTheBinaryFormatAndDeserializeReadsItBack) {
  ScriptValue bytes = Call("Scenarios", "SerializePayload");
  auto* array = reinterpret_cast<MonoArray*>(std::get<ManagedRef>(bytes).object);
  ASSERT_NE(array, nullptr);
  auto length = mono_array_length(array);
  const auto* data = reinterpret_cast<const std::uint8_t*>(mono_array_addr_with_size(array, 1, 0));
  // The stream header record: type 0, root id, header id, major version 1, minor version 0.
  ASSERT_GT(length, 17u);
  EXPECT_EQ(data[0], 0);
  std::int32_t major = 0, minor = -1;
  // Offsets 9 and 13 are not aligned for a 32-bit read, hence the copies. `minor` starts at -1 so
  // that a zero must come from the data.
  std::memcpy(&major, data + 9, 4);
  std::memcpy(&minor, data + 13, 4);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(data[length - 1], 0);  // the buffer's capacity, zero behind the data
  // Only a power of two shares no bit with the number below it: 256 & 255 is 0, but 300 & 299 is
  // 296.
  EXPECT_EQ(length & (length - 1), 0u) << "a grown memory stream's capacity, not the data's length";
  EXPECT_EQ(std::get<std::string>(Call("Scenarios", "DeserializePayload", {bytes})), "7 七");
}

TEST_F(ScriptHostTest, ShellSingletonsAreOneProxyAndTheirFieldsReachTheComponent) {
  EXPECT_TRUE(std::get<bool>(Call("Shell", "EnableGM")));
  auto* gm = engine->scenes().FindComponent<Vesper::GM>();
  ASSERT_NE(gm, nullptr);
  // The module's write is checked on the component the engine finds, not by a second managed read.
  EXPECT_TRUE(gm->enable);
}

TEST_F(ScriptHostTest, TheSharingComponentOfTheSDKManagerIsReadAndWrittenByTheModule) {
  engine::SceneObject& updater = engine->scenes().activeScene().CreateObject("Updater");
  Vesper::SDKManager::Instance().sharingComponent = &updater.AddComponent<sdk::SharingComponent>();
  EXPECT_EQ(std::get<std::string>(Call("Shell", "SharingObjectName")), "Updater");
  Call("Shell", "ClearSharing");
  // Clearing from the module must empty the native slot, after which the module reads the name as
  // empty text.
  EXPECT_EQ(Vesper::SDKManager::Instance().sharingComponent.get(), nullptr);
  EXPECT_EQ(std::get<std::string>(Call("Shell", "SharingObjectName")), "");
}

TEST_F(ScriptHostTest, AModuleDelegateInAHostCallbackSlotIsCalledByTheHost) {
  engine::SceneObject& button = engine->scenes().activeScene().CreateObject("button");
  const ScriptValue proxy = ManagedRef{domain->proxies().ProxyFor(&button, "Engine.SceneObject")};
  EXPECT_TRUE(std::get<bool>(Call("Clicks", "Attach", {proxy})));
  auto* events = button.GetComponent<Vesper::UIEvent>();
  // The button was created without this component, so attaching from the module has to add it.
  ASSERT_NE(events, nullptr);
  ASSERT_TRUE(events->onClick);
  events->onClick();
  events->onClick();
  MonoClass* clicks = domain->FindType("Probe.Clicks");
  std::int32_t count = 0;
  mono_field_static_get_value(mono_class_vtable(domain->monoDomain(), clicks),
                              mono_class_get_field_from_name(clicks, "count"), &count);
  EXPECT_EQ(count, 22);
  Call("Clicks", "Detach", {proxy});
  // Detaching must leave the slot empty, so that host code testing it before a call sees no
  // handler.
  EXPECT_FALSE(events->onClick);
}

TEST(ScriptHostWithoutBindingsTest, ADomainWithoutCLRBindingsStillRunsTheEntryThroughTheGeneralPath) {
  // ScriptHostTest loads the default host assembly while it is being built, so this test sets up
  // its own engine and log capture.
  testing_support::EngineFixture fixture;
  testing_support::LogCapture log(*fixture.engine);
  auto domain = testing_support::DomainWith(
      "EntryProbe", std::filesystem::path(VESPER_BUILD_DIR) / "csharp" / "nobindings" / "VesperHost.dll");
  // Guards the premise: if this host assembly had the bindings class, the test would say nothing
  // about the general path.
  ASSERT_EQ(domain->FindType(LoadScriptRuntime::kBindingsClass), nullptr);
  engine::Status status = LoadScriptRuntime::InitializeScriptRuntime(*domain);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(domain->registries().generatedBindingCount(), 0u);
  engine::SceneObject& main = fixture.scene().CreateObject("Main");
  MonoObject* program = domain->CreateInstance("HotFix.Program");
  const ScriptValue args[] = {ManagedRef{domain->proxies().ProxyFor(&main, "Engine.SceneObject")},
                              std::string("Android")};
  ManagedError failure;
  ASSERT_TRUE(domain->Invoke("HotFix.Program", "StartHotFix", program, args, nullptr, &failure)) << failure.Text();
  // The whole log is compared, and the capture was attached before the domain was made, so any
  // extra message from initialisation fails here too.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"entry ran on Main for Android", "position (1, 2, 3), active True"}));
  EXPECT_NE(fixture.engine->scenes().FindObject("made by the entry"), nullptr);
}

}  // namespace
