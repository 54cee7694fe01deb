/*
 * Binds a scene file's entries to classes of a module running in a script domain, and checks the
 * result through the module's own journal. Loading the scene only creates the binder; Instantiate
 * then makes and awakens the components, and the next frame starts them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dotnet/ScriptDomain.h"
#include "engine/EngineFixture.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleFixture.h"
#include "scripthost/classbind/ClassBindComponents.h"
#include "scripthost/classbind/ClassBindMgr.h"

namespace {

// Class binding against a real domain: module components made from a scene file's binder.
struct DomainClassBindTest : testing_support::ModuleFixture {
  DomainClassBindTest() : ModuleFixture("ClassBindModule") {
    scripthost::RegisterClassBindComponents(engine->componentTypes());
  }
  // A failed call is reported with the managed error's text. The method must return a string,
  // since std::get throws for another type.
  std::string Call(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("HotFix.Journal", method, nullptr, args, &result, &error)) << error.Text();
    return std::get<std::string>(result);
  }
};

TEST_F(DomainClassBindTest, BinderMakesModuleComponentsThatReferenceEachOther) {
  engine->scenes().LoadSceneFromJson(nlohmann::json::parse(R"({"name": "S", "objects": [{"name": "Pair",
    "components": [{"type": "ClassBind", "fields": {"scriptsToBind": [
      {"classNamespace": "HotFix", "className": "Left", "fields": [
        {"fieldType": "EngineComponent", "fieldName": "partner", "value": "${this}"},
        {"fieldType": "Number", "fieldName": "hp", "value": "42"},
        {"fieldType": "Bool", "fieldName": "brave", "value": "TRUE"},
        {"fieldType": "SceneObject", "fieldName": "home", "value": "${this}"},
        {"fieldType": "String", "fieldName": "Title", "value": "Knight"}]},
      {"classNamespace": "HotFix", "className": "Right", "fields": [
        {"fieldType": "EngineComponent", "fieldName": "partner", "value": "${this}"}]},
      {"classNamespace": "HotFix", "className": "Ghost"}]}}]}]})"),
                                     "test", false);
  scripthost::ClassBindMgr::Instantiate();
  // Left is awake and enabled before Right's awake runs, so activation finishes one entry before
  // it turns to the next.
  EXPECT_EQ(Call("Text"), "awake left;enable left;awake right;");
  Frame();
  // Text returns the whole journal so far, so the earlier steps appear again; a step run twice
  // would show up as well.
  EXPECT_EQ(Call("Text"), "awake left;enable left;awake right;start left;");

  engine::SceneObject* pair = engine->scenes().FindObject("Pair");
  // The object holds two adaptors; the one found first is Left's, as Left is the first entry.
  auto* left = pair->GetComponent<scripthost::ComponentAdapter::Adaptor>();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(Call("Describe", {dotnet::ManagedRef{left->instance()}}),
            "hp=42 brave=True title=Knight home=True pair=True");
  // Ghost has no class in the module; it costs one error and leaves the other entries bound.
  ASSERT_EQ(errors().size(), 1u) << testing::PrintToString(errors());
  EXPECT_NE(errors()[0].find("HotFix.Ghost"), std::string::npos);
}

}  // namespace
