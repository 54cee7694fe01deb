#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripthost/HostBindingsGlue.h"
#include "scripthost/ModuleFixture.h"

namespace {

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
