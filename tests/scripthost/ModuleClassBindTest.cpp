/*
 * Checks that binders described in scene data become managed objects once the module has started
 * binding. LoadSceneWithHero puts one hero with a given hp into a new scene, and the module adds a
 * line to a running text when a hero awakes, so the text shows which binders ran, in what order
 * and how often. Binding starts after the first scene is loaded and before the second, which
 * covers both ways a binder can be found.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scripthost/ModuleFixture.h"
#include "scripthost/classbind/ClassBindComponents.h"

namespace {

// Class binding started by the module: the binders of the loaded scenes, then those of every scene loaded
// afterwards, bound on the real domain.
struct ModuleClassBindTest : testing_support::ModuleFixture {
  // The scene text names the ClassBind component, so its type has to be registered before a scene
  // is loaded.
  ModuleClassBindTest() : ModuleFixture("BindingProbe") { scripthost::RegisterClassBindComponents(engine->componentTypes()); }

  dotnet::ScriptValue Call(const char* method) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("HotFix.Bound", method, nullptr, {}, &result, &error)) << error.Text();
    return result;
  }
  void LoadSceneWithHero(const std::string& scene, int hp) {
    // The hp is placed between quotes, so 10 travels as the text "10" although its field type is
    // Number. The home field's "${this}" stands for the hero's own object, which the awake line
    // confirms with "at home".
    const std::string text = R"({"name": ")" + scene + R"(", "objects": [{"name": "Hero", "components": [
      {"type": "ClassBind", "fields": {"scriptsToBind": [{"classNamespace": "HotFix", "className": "Hero",
        "activeAfter": true, "fields": [{"fieldType": "Number", "fieldName": "hp", "value": ")" +
                             std::to_string(hp) + R"("},
        {"fieldType": "SceneObject", "fieldName": "home", "value": "${this}"}]}]}}]}]})";
    auto loaded = engine->scenes().LoadSceneFromJson(nlohmann::json::parse(text), scene, true);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(loaded) << loaded.error();
  }
};

TEST_F(ModuleClassBindTest, InstantiateBindsTheLoadedScenesAndEverySceneLoadedLater) {
  LoadSceneWithHero("First", 10);
  Frame();
  EXPECT_TRUE(std::get<bool>(Call("StartBinding"))) << "one manager, the module sees it";
  EXPECT_EQ(std::get<std::string>(Call("Text")), "awake hero 10 at home;");
  LoadSceneWithHero("Second", 20);
  Frames(2);
  EXPECT_EQ(std::get<std::string>(Call("Text")), "awake hero 10 at home;awake hero 20 at home;")
      << "only the new scene's binder";
  EXPECT_EQ(std::get<std::string>(Call("Rescan")), "awake hero 10 at home;awake hero 20 at home;")
      << "a rescan binds nothing twice";
  // The error log is checked before the null binder is tried, so that deliberate misuse cannot
  // affect it.
  EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
  EXPECT_EQ(std::get<std::string>(Call("RefuseNullBinder")), "The binder is null");
}

}  // namespace
