/*
 * Passes module delegates into host calls that take a predicate, a comparison or a value-reading
 * function, and checks both the returned text and the effect on a native object with three named
 * children. Call and Hand take the domain as an argument, so the same hand-over can run in the
 * fixture's domain, where it works, and in a bare one, where it has to be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "scripthost/ModuleFixture.h"
#include "scripthost/ScriptTestSupport.h"

namespace {

// Host slots typed with the delegate tables' families: a predicate, a comparison, a function.
struct ModuleDelegateSlotsTest : testing_support::ModuleFixture {
  engine::SceneObject& hand = engine->scenes().activeScene().CreateObject("Hand");

  ModuleDelegateSlotsTest() : ModuleFixture("SlotsProbe") {
    // The names are deliberately out of order: king stands at index 2, and sorting has to move ace
    // from the middle to the front.
    for (const char* name : {"queen", "ace", "king"}) hand.CreateChild(name);
  }
  dotnet::ScriptValue Call(dotnet::ScriptDomain& in, const char* method, std::vector<dotnet::ScriptValue> args) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(in.Invoke("SlotsProbe.Slots", method, nullptr, args, &result, &error)) << error.Text();
    return result;
  }
  dotnet::ScriptValue Hand(dotnet::ScriptDomain& in) {
    // Each domain has its own proxy table, so the proxy must come from the domain that will
    // receive it.
    return dotnet::ManagedRef{in.proxies().ProxyFor(&hand, "Engine.SceneObject")};
  }
};

TEST_F(ModuleDelegateSlotsTest, APredicateFindsAChildAndAComparisonOrdersThem) {
  EXPECT_EQ(std::get<std::string>(Call(*domain, "FindNamed", {Hand(*domain), std::string("king")})), "king 2");
  EXPECT_EQ(std::get<std::string>(Call(*domain, "FindNamed", {Hand(*domain), std::string("joker")})), "none");
  EXPECT_EQ(std::get<std::string>(Call(*domain, "SortByName", {Hand(*domain)})), "ace,king,queen");
  // The native children are reordered too, not just a list on the module's side.
  EXPECT_EQ(hand.children().front()->name(), "ace");
}

TEST_F(ModuleDelegateSlotsTest, AFunctionSlotReadsTheModulesValueForATween) {
  Call(*domain, "Raise", {Hand(*domain)});
  Frames(31);
  EXPECT_FLOAT_EQ(std::get<float>(Call(*domain, "Level", {})), 12);
}

TEST_F(ModuleDelegateSlotsTest, ASignatureTheDomainHasNotRegisteredIsRefusedWithItsName) {
  // A domain without the delegate tables: the same hand-over is refused, naming the delegate type.
  auto bare = testing_support::DomainWith("SlotsProbe");
  // TryFind returns the refusal as text. An exception leaving the method would instead fail the
  // check inside Call.
  const std::string refusal = std::get<std::string>(Call(*bare, "TryFind", {Hand(*bare)}));
  EXPECT_NE(refusal.find("Predicate"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("SceneObject"), std::string::npos) << refusal;
}

}  // namespace
