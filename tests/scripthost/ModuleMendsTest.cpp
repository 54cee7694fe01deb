/*
 * Checks two things about loading a module: a bindings class of its own leaves the host's
 * generated bindings registered, and methods the engine calls on its components run and receive
 * size changes. Both fixtures initialise the script runtime on their domain before a test body
 * starts, and the tests then question the probes through one shared invoke helper.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UIRect.h"
#include "scripthost/HostBindingsGlue.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleFixture.h"
#include "scripthost/ScriptTestSupport.h"
#include "ui/UiFixture.h"

namespace {

// A failed invoke is recorded but does not stop the test: the caller gets the result as it was
// left, and its std::get throws if that holds another type.
dotnet::ScriptValue CallIn(dotnet::ScriptDomain& domain, const char* type, const char* method,
                           std::vector<dotnet::ScriptValue> args = {}) {
  dotnet::ScriptValue result;
  dotnet::ManagedError error;
  EXPECT_TRUE(domain.Invoke(type, method, nullptr, args, &result, &error)) << error.Text();
  return result;
}

struct ShadowBindingsTest : testing_support::ModuleFixture {
  ShadowBindingsTest() : ModuleFixture("ShadowBindings") {}
};

TEST_F(ShadowBindingsTest, AModulesOwnBindingsClassDoesNotSwitchTheHostBindingsOff) {
  EXPECT_EQ(domain->registries().generatedBindingCount(), scripthost::glue::HostMemberCount());
  EXPECT_FALSE(std::get<bool>(CallIn(*domain, "ShadowProbe.Probe", "ModuleBindingsCalled")));
}

}  // namespace

namespace {

// A UI on a manual clock with a domain holding the moments probe.
struct ModuleMomentsTest : testing::Test, testing_support::UiFixture {
  // The initialiser runs before the constructor's body, so the domain exists when the runtime is
  // initialised on it.
  std::unique_ptr<dotnet::ScriptDomain> domain = testing_support::DomainWith("MomentsProbe");
  ModuleMomentsTest() {
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    EXPECT_TRUE(status.ok()) << status.error();
  }
};

TEST_F(ModuleMomentsTest, MomentsReturningValuesRunAndTheUIRectanglesSizeChangeIsForwarded) {
  auto& panel = Box("panel", {400, 300}, {200, 100});
  CallIn(*domain, "MomentsProbe.Moments", "Attach",
         {dotnet::ManagedRef{domain->proxies().ProxyFor(&panel, "Engine.SceneObject")}});
  Frames(3);
  EXPECT_GE(std::get<std::int32_t>(CallIn(*domain, "MomentsProbe.Moments", "Frames")), 2);
  // The count is taken just before the change, so resizes reported during the first frames do not
  // matter: one change must add exactly one.
  const int before = std::get<std::int32_t>(CallIn(*domain, "MomentsProbe.Moments", "Resizes"));
  panel.GetComponent<engine::UIRect>()->set_sizeDelta({300, 100});
  Frames(2);
  EXPECT_EQ(std::get<std::int32_t>(CallIn(*domain, "MomentsProbe.Moments", "Resizes")), before + 1);
}

}  // namespace
