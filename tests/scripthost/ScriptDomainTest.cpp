/*
 * Exercises a script domain directly: loading a module from bytes, resolving types, calling static
 * and instance methods, and reading managed exceptions back. Each test makes a fresh domain
 * through DomainWith, and an empty module name gives a domain into which the test loads the bytes
 * itself. Calls name a class and a method by text and carry arguments as ScriptValue. Success
 * comes back as a Status, while the returned value and the ManagedError arrive through out
 * parameters.
 */
#include <gtest/gtest.h>

#include "scripthost/ScriptTestSupport.h"

using dotnet::ManagedError;
using dotnet::ScriptValue;
using testing_support::DomainWith;
using testing_support::ReadModule;

namespace {

// One refused input. `errorPart` must occur somewhere in the load error, and `name` only labels a
// failed expectation.
struct BadImage {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* errorPart;
};

TEST(ScriptDomainTest, BadImagesAreRefusedWithAReason) {
  auto good = ReadModule("Probe");
  // ReadModule gives an empty vector for a file it cannot open, so this stops the test before the
  // slices below, one of which takes the first 64 bytes.
  ASSERT_GT(good.size(), 1000u);
  std::vector<BadImage> cases = {
      {"empty", {}, "empty (0 bytes)"},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "not a loadable"},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 64), "not a loadable"},
      {"not an image", std::vector<std::uint8_t>(4096, 0x5A), "not a loadable"},
  };
  for (const auto& c : cases) {
    // A new domain for each case, so that a refusal cannot stem from what an earlier case loaded.
    auto domain = DomainWith("");
    engine::Status loaded = domain->LoadAssembly(c.bytes);
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_NE(loaded.error().find(c.errorPart), std::string::npos) << c.name << ": " << loaded.error();
    // A refused image must leave no trace: neither a module nor any listed type.
    EXPECT_FALSE(domain->hasModule()) << c.name;
    EXPECT_TRUE(domain->LoadedTypes().empty()) << c.name;
  }
}

TEST(ScriptDomainTest, EachDomainLoadsItsOwnCopyAndRefusesASecondModule) {
  auto bytes = ReadModule("Probe");
  auto first = DomainWith("");
  ASSERT_TRUE(first->LoadAssembly(bytes));
  std::fill(bytes.begin(), bytes.end(), 0);  // the domain copied them
  ScriptValue result;
  const ScriptValue args[] = {std::int32_t{2}, std::int32_t{3}};
  ASSERT_TRUE(first->Invoke("Probe.Calls", "Add", nullptr, args, &result));
  EXPECT_EQ(std::get<std::int32_t>(result), 5);
  // The module is read afresh because `bytes` is all zeros by now and would be refused as a bad
  // image, not for the module already present.
  engine::Status again = first->LoadAssembly(ReadModule("Probe"));
  EXPECT_FALSE(again);
  EXPECT_NE(again.error().find("already"), std::string::npos);
  // A second domain loads the same module again (its image is not shared with the first).
  auto second = DomainWith("Probe");
  EXPECT_TRUE(second->Invoke("Probe.Calls", "Add", nullptr, args, &result));
}

TEST(ScriptDomainTest, TypesResolveByFullNameAndTheLoadedTypesHoldTheModule) {
  auto domain = DomainWith("Probe");
  EXPECT_NE(domain->FindType("Probe.Counter"), nullptr);
  EXPECT_NE(domain->FindType("Probe.Outer+Inner"), nullptr);
  EXPECT_NE(domain->FindType("Engine.SceneObject"), nullptr);  // from the host assembly
  EXPECT_NE(domain->FindType("Vesper.UIEvent+VoidDelegate"), nullptr);
  // A nested type may be written with a dot or a plus; both spellings must give the same class
  // pointer.
  EXPECT_EQ(domain->FindType("Vesper.UIEvent.VoidDelegate"), domain->FindType("Vesper.UIEvent+VoidDelegate"));
  EXPECT_EQ(domain->FindType("Vesper.UIEvent+Missing"), nullptr);
  EXPECT_EQ(domain->FindType("Probe.Missing"), nullptr);
  EXPECT_EQ(domain->FindType("Counter"), nullptr);
  EXPECT_TRUE(domain->LoadedTypes().count("Probe.Recorder"));
  EXPECT_TRUE(domain->LoadedTypes().count("Probe.Outer+Inner"));
  // Module metadata holds the pseudo type <Module> for global members; the list must leave it out.
  EXPECT_FALSE(domain->LoadedTypes().count("<Module>"));
  EXPECT_TRUE(domain->IsModuleClass(domain->FindType("Probe.Counter")));
  // FindType also searches the host assembly, so a type being found does not make it the module's
  // own.
  EXPECT_FALSE(domain->IsModuleClass(domain->FindType("Engine.SceneObject")));
}

TEST(ScriptDomainTest, StaticCallsPassAndReturnEveryValueKind) {
  auto domain = DomainWith("Probe");
  struct Case {
    const char* method;
    ScriptValue argument, expected;
  };
  // The wide case needs all 64 bits: the low 32 bits of 2^40 are zero, so a value cut to 32 bits
  // could not come back as 2^41.
  const Case cases[] = {
      {"Echo", std::string("伙伴"), std::string("伙伴!")},
      {"Not", true, false},
      {"Half", 3.0, 1.5},
      {"Wide", std::int64_t{1} << 40, std::int64_t{1} << 41},
  };
  for (const auto& c : cases) {
    ScriptValue result;
    ManagedError error;
    ASSERT_TRUE(domain->Invoke("Probe.Calls", c.method, nullptr, {&c.argument, 1}, &result, &error))
        << c.method << ": " << error.Text();
    EXPECT_EQ(result, c.expected) << c.method;
  }
  // Preset to a number, so that the empty value afterwards proves the call overwrote the result
  // and did not just leave it alone.
  ScriptValue result = std::int32_t{1};
  ASSERT_TRUE(domain->Invoke("Probe.Calls", "Nothing", nullptr, {}, &result));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
}

TEST(ScriptDomainTest, InstancesRunTheirConstructorAndVirtualCallsReachTheOverride) {
  auto domain = DomainWith("Probe");
  MonoObject* counter = domain->CreateInstance("Probe.Derived");
  ASSERT_NE(counter, nullptr);
  ScriptValue result;
  // Both calls name Probe.Counter while the object is a Probe.Derived, so the override has to be
  // picked from the object's class.
  ASSERT_TRUE(domain->Invoke("Probe.Counter", "Next", counter, {}, &result));
  EXPECT_EQ(std::get<std::int32_t>(result), 11);  // the constructor set 10
  ASSERT_TRUE(domain->Invoke("Probe.Counter", "Kind", counter, {}, &result));
  EXPECT_EQ(std::get<std::string>(result), "derived");

  ManagedError error;
  EXPECT_EQ(domain->CreateInstance("Probe.NoDefaultConstructor", &error), nullptr);
  EXPECT_NE(error.message.find("parameterless"), std::string::npos);
  EXPECT_EQ(domain->CreateInstance("Probe.Missing", &error), nullptr);
  EXPECT_NE(error.message.find("not found"), std::string::npos);
}

TEST(ScriptDomainTest, ManagedExceptionsComeBackWithTypeMessageAndStack) {
  auto domain = DomainWith("Probe");
  const ScriptValue message = std::string("bad move");
  ManagedError error;
  EXPECT_FALSE(domain->Invoke("Probe.Calls", "Throw", nullptr, {&message, 1}, nullptr, &error));
  EXPECT_EQ(error.type, "System.InvalidOperationException");
  EXPECT_EQ(error.message, "bad move");
  EXPECT_NE(error.stackTrace.find("Probe.Calls.Throw"), std::string::npos) << error.stackTrace;

  // No ManagedError is passed here, so the reason is read from the Status itself.
  engine::Status missing = domain->Invoke("Probe.Calls", "Missing", {});
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("Probe.Calls.Missing"), std::string::npos);
  EXPECT_FALSE(domain->Invoke("Probe.Calls", "Add", {}));  // wrong argument count
  engine::Status nowhere = domain->Invoke("Probe.Nowhere", "Add", {});
  EXPECT_FALSE(nowhere);
  EXPECT_NE(nowhere.error().find("not found"), std::string::npos);
}

}  // namespace
