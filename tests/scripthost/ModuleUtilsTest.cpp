/*
 * Makes one call into a managed probe that tries the shell's utilities and returns all the answers
 * as a single text, which is compared piece by piece with a fixed list.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "scripthost/ModuleFixture.h"

namespace {

struct ModuleUtilsTest : testing_support::ModuleFixture {
  ModuleUtilsTest() : ModuleFixture("UtilsProbe") {}
};

TEST_F(ModuleUtilsTest, EveryShellUtilityAnswersTheModule) {
  engine::SceneObject& root = engine->scenes().activeScene().CreateObject("Root");
  // Icon sits two levels below Root, the sole object handed to the probe.
  root.CreateChild("Panel").CreateChild("Icon").AddComponent<engine::Image>();
  dotnet::ScriptValue result;
  dotnet::ManagedError error;
  const std::vector<dotnet::ScriptValue> args{
      dotnet::ManagedRef{domain->proxies().ProxyFor(&root, "Engine.SceneObject")}};
  // Fatal, as the result holds a string only if the call succeeded.
  ASSERT_TRUE(domain->Invoke("UtilsProbe.Utils", "Checks", nullptr, args, &result, &error)) << error.Text();
  std::istringstream checks(std::get<std::string>(result));
  const char* expected[] = {
      "angle=0,1,0",
      "hash=900150983cd24fb0d6963f7d28e17f72",
      "tag=<sprite=\"emoji\" index=3>",
      "inside=True,True,False,False",  // inside, on the boundary, outside, no polygon
      "keptScale=0,2",
      "reset=1",
      "child=Icon",
      "missing=True",
      "now=True",
      "hour=1",
      "farFuture=The timestamp 4611686018427387903 is outside the calendar",
      "nullNode=The placement node is null",
      "nullCanvas=The root canvas is null",
  };
  // Pieces are matched by position, so this list must keep the probe's order. If the answer is too
  // short, the remaining pieces read as empty and fail under their own names.
  for (const char* want : expected) {
    std::string got;
    std::getline(checks, got, '|');
    EXPECT_EQ(got, want);
  }
}

}  // namespace
