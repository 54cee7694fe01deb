// AssetMgr.LoadAsync as the module calls it: a task that completes on the main thread with the asset.

#include "loading/LoadingFixture.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"

namespace {

class ModuleAssetLoadTest : public testing_support::LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    StartWithPackage(Pack({{"Assets/Res/UI/Login.txt", "login"},
                           {"Assets/Res/UI/Card.template.json",
                            R"({"name": "Card", "root": {"name": "Card", "children": [{"name": "Face"}]}})"}},
                          R"([{"name": "ui", "folders": ["Assets/Res/UI"]}])"));
    domain = testing_support::DomainWith("AssetProbe");
    std::string error;
    ASSERT_TRUE(scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain, &error)) << error;
  }
  std::string Call(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("HotFix.AssetProbe", method, nullptr, args, &result, &error)) << error.Text();
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
  }
  std::unique_ptr<dotnet::ScriptDomain> domain;
};

TEST_F(ModuleAssetLoadTest, LoadAsyncCompletesTheModulesTaskWithTheAsset) {
  Call("Start", {std::string("Assets/Res/UI/Login.txt")});
  EXPECT_EQ(Call("State"), "pending");
  ASSERT_TRUE(RunUntil([&] { return Call("State") != "pending"; }));
  EXPECT_EQ(Call("State"), "Assets/Res/UI/Login.txt|Assets/Res/UI/Login.txt");
}

TEST_F(ModuleAssetLoadTest, AFailedLoadCompletesTheTaskWithNull) {
  Call("Start", {std::string("Assets/Res/UI/Missing.txt")});
  ASSERT_TRUE(RunUntil([&] { return Call("State") != "pending"; }));
  EXPECT_EQ(Call("State"), "null|null");
}

TEST_F(ModuleAssetLoadTest, ATemplateFromTheContentLoadsAsASceneObjectTheModuleInstantiates) {
  EXPECT_EQ(Call("Instantiate", {std::string("Assets/Res/UI/Card.template.json")}), "Card 2 Card SuccessToLoad");
}

}  // namespace
