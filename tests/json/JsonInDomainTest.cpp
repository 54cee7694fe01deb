#include "scripthost/ModuleFixture.h"

namespace {

struct JsonInDomainTest : testing_support::ModuleFixture {
  JsonInDomainTest() : ModuleFixture("JsonTestModule") {}
};

// The launch's initialisation registers the mapper's conversions: module code writes floats as strings.
TEST_F(JsonInDomainTest, InitialisationRegistersTheMappersConversions) {
  dotnet::ScriptValue speed = 2.5f, json;
  dotnet::ManagedError error;
  ASSERT_TRUE(domain->Invoke("HotFix.JsonProbe", "PaceJson", nullptr, {&speed, 1}, &json, &error)) << error.Text();
  EXPECT_EQ(std::get<std::string>(json), R"({"speed":"2.5"})");
}

}  // namespace
