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

// Values that do not fit their members raise the mapper's JsonException with a position, in module code
// with the launch's registrations.
TEST_F(JsonInDomainTest, MisfitsRaiseJsonExceptionWithAPosition) {
  dotnet::ScriptValue report;
  dotnet::ManagedError error;
  ASSERT_TRUE(domain->Invoke("HotFix.MisfitProbe", "Report", nullptr, {}, &report, &error)) << error.Text();
  EXPECT_EQ(std::get<std::string>(report), "");
}

}  // namespace
