// AssetMgr.LoadAsync as the module calls it: a task that completes on the main thread with the asset.

#include <fstream>
#include <iterator>
#include <string>

#include "loading/LoadingFixture.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptTestSupport.h"
#include "scripthost/classbind/ClassBindComponents.h"

namespace {

// A real picture for the sprite atlas: one of the package's card faces (120 x 160).
std::string CardPicture() {
  // Binary mode keeps the picture bytes unchanged on platforms that translate line ends. The path
  // is put together from a folder given at build time.
  std::ifstream in(std::string(VESPER_PACKAGE_DIR) + "/Resources/Texture/Card_1.png", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests drive a module class, HotFix.AssetProbe, through its static methods and read back text
// that describes what the module saw. The content has to be started before the script domain, so
// that the module's loads find their assets.
class ModuleAssetLoadTest : public testing_support::LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    // The two sprites are 60 by 80 rectangles side by side, which together span the picture's full
    // width of 120 and half its height of 160. The scenes sit in a bundle of their own.
    StartWithPackage(Pack({{"Assets/Res/UI/Login.txt", "login"},
                           {"Assets/Res/UI/Cards.png", CardPicture()},
                           {"Assets/Res/UI/Cards.atlas.json",
                            R"({"texture": "Assets/Res/UI/Cards.png", "sprites": [{"name": "ace", "x": 0, "y": 0, "width": 60, "height": 80}, {"name": "two", "x": 60, "y": 0, "width": 60, "height": 80}]})"},
                           {"Assets/Res/Scenes/Table.scene.json",
                            R"({"name": "Table", "objects": [{"name": "Felt"}, {"name": "Seats"}]})"},
                           {"Assets/Res/Scenes/Bound.scene.json",
                            R"({"name": "Bound", "objects": [{"name": "North", "components": [{"type": "ClassBind",
                               "fields": {"scriptsToBind": [{"classNamespace": "HotFix", "className": "Seat", "fields": [
                                 {"fieldType": "Number", "fieldName": "number", "value": "3"},
                                 {"fieldType": "String", "fieldName": "label", "value": "北"},
                                 {"fieldType": "SceneObject", "fieldName": "home", "value": "${this}"}]}]}}]}]})"},
                           {"Assets/Res/UI/Card.template.json",
                            R"({"name": "Card", "root": {"name": "Card", "children": [{"name": "Face"}]}})"}},
                          R"([{"name": "ui", "folders": ["Assets/Res/UI"]}, {"name": "scenes", "folders": ["Assets/Res/Scenes"]}])"));
    // The domain must be initialised before the first Call, so a failure here stops the test at
    // once.
    domain = testing_support::DomainWith("AssetProbe");
    engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*domain);
    ASSERT_TRUE(status.ok()) << status.error();
  }
  // The null instance makes this a static call. A result that is not a string comes back as "",
  // which lets tests call methods that return nothing. A failed call also gives "", which ends a
  // wait for "pending", and the recorded failure carries the reason.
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
  // No frame has run since Start, so the task cannot have completed yet. This shows that the load
  // really is asynchronous for the module.
  EXPECT_EQ(Call("State"), "pending");
  ASSERT_TRUE(RunUntil([&] { return Call("State") != "pending"; }));
  EXPECT_EQ(Call("State"), "Assets/Res/UI/Login.txt|Assets/Res/UI/Login.txt");
}

TEST_F(ModuleAssetLoadTest, AFailedLoadCompletesTheTaskWithNull) {
  Call("Start", {std::string("Assets/Res/UI/Missing.txt")});
  // A failed load still has to complete the task. If it did not, the module would wait forever and
  // this loop would time out.
  ASSERT_TRUE(RunUntil([&] { return Call("State") != "pending"; }));
  EXPECT_EQ(Call("State"), "null|null");
}

TEST_F(ModuleAssetLoadTest, EveryKindOfContentAssetLoadsAsItsEngineType) {
  // The atlas file gives no pivot, so (0.5, 0.5) is the default. The rectangle before it is that
  // of the sprite "ace", and the 2 is the number of sprites.
  EXPECT_EQ(Call("Kinds"),
            "login 5|SuccessToLoad 1 ''|Assets/Res/UI/Card.template.json|Table|2 (x:0, y:0, width:60, height:80) (0.5, 0.5)|True");
}

TEST_F(ModuleAssetLoadTest, ATemplateFromTheContentLoadsAsASceneObjectTheModuleInstantiates) {
  EXPECT_EQ(Call("Instantiate", {std::string("Assets/Res/UI/Card.template.json")}), "Card 2 Card SuccessToLoad");
}

TEST_F(ModuleAssetLoadTest, AModuleLoadsASceneFromTheContentAdditivelyAndUnloadsItByName) {
  // The start scene's name is part of the expected texts below, so it is read before anything else
  // is loaded.
  const std::string before = scene().name();
  Call("LoadScene", {std::string("Assets/Res/Scenes/Table.scene.json"), true});
  ASSERT_TRUE(RunUntil([&] { return Call("SceneState") != "pending"; }));
  // The list holds the earlier scene followed by Table, which shows that the additive load left
  // the first scene in place. Felt is the first object in the scene file.
  EXPECT_EQ(Call("SceneState"), "Table|Table|" + before + ",Table|Felt");
  EXPECT_NE(engine->scenes().FindScene("Table"), nullptr);
  // The call answers True at once, but the scene itself goes later in the pump. The second unload
  // below finds no such scene and answers False.
  EXPECT_EQ(Call("UnloadScene", {std::string("Table")}), "True active " + before);
  ASSERT_TRUE(RunUntil([&] { return engine->scenes().FindScene("Table") == nullptr; })) << "the pump unloads it";
  EXPECT_EQ(Call("UnloadScene", {std::string("Table")}), "False active " + before);
}

TEST_F(ModuleAssetLoadTest, ABinderInASceneFromTheContentBindsTheModuleClassOnItsDomain) {
  // The scene file refers to the type "ClassBind", so it has to be registered before the scene is
  // loaded.
  scripthost::RegisterClassBindComponents(engine->componentTypes());
  Call("BindAndLoadScene", {std::string("Assets/Res/Scenes/Bound.scene.json")});
  ASSERT_TRUE(RunUntil([&] { return Call("SceneState") != "pending"; }));
  // Only the first 11 characters are compared, the length of "Bound|Bound". The rest of the text
  // is left out of this check.
  EXPECT_EQ(Call("SceneState").substr(0, 11), "Bound|Bound");
  // The scene file stores the field values as text. They arrive converted: "3" as the number 3, 北
  // as the label, on the object North that carries the binder.
  EXPECT_EQ(Call("Seated"), "awake 北 3 True on North;");
  engine::SceneObject* north = engine->scenes().FindObject("North");
  ASSERT_NE(north, nullptr);
  // On the engine side the bound module object is represented by an adaptor component on the same
  // scene object.
  EXPECT_NE(north->GetComponent<scripthost::ComponentAdapter::Adaptor>(), nullptr);
}

TEST_F(ModuleAssetLoadTest, ASceneNeitherTheContentNorThePackageHasCompletesWithNull) {
  Call("LoadScene", {std::string("Scenes/Missing.scene.json"), false});
  // As with assets, a missing scene completes the task with null and does not leave it pending.
  // The log line then names the scene that could not be loaded.
  ASSERT_TRUE(RunUntil([&] { return Call("SceneState") != "pending"; }));
  EXPECT_EQ(Call("SceneState").substr(0, 10), "null|null|");
  EXPECT_GT(log.CountLinesContaining("Error when loading scene 'Scenes/Missing.scene.json'"), 0u);
}

}  // namespace
