#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scripthost/ModuleFixture.h"
#include "scripthost/classbind/ClassBindComponents.h"
#include "scripthost/classbind/ClassBindMgr.h"

namespace {

// Module code that destroys scene objects (its own or others) from inside the host's calls into it:
// nothing destroyed is touched afterwards (the sanitizer build reports any such access), and no
// destroyed component is called again.
struct DestroyDuringCallsTest : testing_support::ModuleFixture {
  DestroyDuringCallsTest() : ModuleFixture("DestroyingModule") {
    scripthost::RegisterClassBindComponents(engine->componentTypes());
  }
  dotnet::ScriptValue Call(const char* type, const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke(type, method, nullptr, args, &result, &error)) << method << ": " << error.Text();
    return result;
  }
  std::string Log() { return std::get<std::string>(Call("HotFix.Log", "Text")); }
};

TEST_F(DestroyDuringCallsTest, AddedComponentDestroyingItsObjectEndsItsSteps) {
  struct Case {
    const char* type;
    const char* log;  // after two frames
  };
  const Case cases[] = {
      {"GoneInConstructor", ""},
      {"GoneInAwake", "awake self;"},
      {"GoneInEnable", "enable gone;"},
      {"GoneInStart", "start;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Call("HotFix.Driver", "Add", {std::string("Host"), std::string(c.type)});
    Frames(2);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(engine->scenes().FindObject("Host"), nullptr);
    Call("HotFix.Driver", "Reset");
  }
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(DestroyDuringCallsTest, TearDownCodeDestroyingItsObjectOrParentAgain) {
  Call("HotFix.Driver", "AddTearDownCases");
  engine->Destroy(*engine->scenes().FindObject("Twice"));
  engine->Destroy(*engine->scenes().FindObject("Child"));
  Frame();
  EXPECT_EQ(Log(), "disable;destroy child;");
  for (const char* gone : {"Twice", "Parent", "Child"}) EXPECT_EQ(engine->scenes().FindObject(gone), nullptr) << gone;
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(DestroyDuringCallsTest, BindingSurvivesModuleCodeDestroyingBoundObjects) {
  // Killer's awake destroys Victim, whose binder is still waiting; SelfGone's awake destroys its own
  // object before the next entry of its binder; Setter's property setter destroys its object while
  // values are applied.
  engine->scenes().LoadSceneFromJson(nlohmann::json::parse(R"({"name": "S", "objects": [
    {"name": "Killer", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "KillsVictim"},
      {"classNamespace": "HotFix", "className": "Plain"}]}}]},
    {"name": "Victim", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "Plain",
       "fields": [{"fieldType": "Number", "fieldName": "hp", "value": "5"}]}]}}]},
    {"name": "SelfGone", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "GoneInAwake"},
      {"classNamespace": "HotFix", "className": "Plain"}]}}]},
    {"name": "Setter", "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "GoneInSetter",
       "fields": [{"fieldType": "Number", "fieldName": "Hp", "value": "3"}]},
      {"classNamespace": "HotFix", "className": "Plain"}]}}]}]})"),
                                     "test", false);
  scripthost::ClassBindMgr::Instantiate();
  Frames(2);
  EXPECT_EQ(Log(), "awake killer;awake plain;awake self;");
  EXPECT_NE(engine->scenes().FindObject("Killer"), nullptr);
  for (const char* gone : {"Victim", "SelfGone", "Setter"}) EXPECT_EQ(engine->scenes().FindObject(gone), nullptr) << gone;
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(DestroyDuringCallsTest, FramePassSkipsComponentsDestroyedOrAddedDuringIt) {
  // The spawner ticks first: it adds 200 components (the dispatcher's tables grow) and destroys Doomed,
  // which ticks after it in the same pass and so must not tick at all.
  Call("HotFix.Driver", "Add", {std::string("S"), std::string("Spawner")});
  Call("HotFix.Driver", "Add", {std::string("Doomed"), std::string("DoomedTicker")});
  Frame();
  EXPECT_EQ(Log(), "doomed destroyed;");
  EXPECT_EQ(std::get<std::int32_t>(Call("HotFix.Driver", "Ticks")), 0);
  Frame();
  EXPECT_EQ(std::get<std::int32_t>(Call("HotFix.Driver", "Ticks")), 200);
  EXPECT_EQ(Log(), "doomed destroyed;");
}

}  // namespace
