/*
 * Checks when script components added by a module wake up, judged by the journal that the module's
 * own code keeps. Each test adds a component to a scene object through Add, steps frames, changes
 * the object's active state and compares Journal with the exact text expected. The second test
 * also reads the fixture's logged errors.
 */
#include <gtest/gtest.h>

#include "dotnet/ScriptDomain.h"
#include "engine/EngineFixture.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleFixture.h"

namespace {

// Module components added by module code, and what their awake step does.
struct ComponentAwakeTest : testing_support::ModuleFixture {
  ComponentAwakeTest() : ModuleFixture("AdapterModule") {}
  void Add(engine::SceneObject& target, bool fragile) {
    dotnet::ScriptValue args[] = {dotnet::ManagedRef{domain->proxies().ProxyFor(&target, "Engine.SceneObject")},
                                  fragile};
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("HotFix.Awakening", "AddTo", nullptr, args, nullptr, &error)) << error.Text();
  }
  std::string Journal() {
    dotnet::ScriptValue text;
    domain->Invoke("HotFix.Awakening", "Journal", nullptr, {}, &text);
    return std::get<std::string>(text);
  }
};

TEST_F(ComponentAwakeTest, DestroyedWhileWaitingForItsObjectTheComponentNeverWakes) {
  auto& object = scene().CreateObject("sleeper");
  object.SetActive(false);
  Add(object, false);
  Frames(3);
  auto* adaptor = object.GetComponent<scripthost::ComponentAdapter::Adaptor>();
  ASSERT_NE(adaptor, nullptr);
  // The component goes while its object is still inactive, and a frame runs before the activation,
  // so nothing is left to wake.
  engine::Destroy(*adaptor);
  Frame();
  object.SetActive(true);
  Frames(2);
  EXPECT_EQ(Journal(), "");
}

TEST_F(ComponentAwakeTest, AwakeFailingOnANullReferenceIsLoggedAndNeitherEnableNorStartFollow) {
  auto& object = scene().CreateObject("fragile");
  Add(object, true);
  Frames(2);
  // Switching off and on gives enable another occasion to run; the journal must still stop at
  // awake.
  object.SetActive(false);
  object.SetActive(true);
  Frame();
  EXPECT_EQ(Journal(), "awake;");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("not ready"), std::string::npos) << errors()[0];
}

}  // namespace
