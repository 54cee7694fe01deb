// CustomLoader: which asset paths get a short name in each naming mode (substring and case of
// the folder words, file names without extension, two assets with one name), how several hooks
// combine, and the answer to the engine's sprite-atlas requests.

#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/SpriteAtlas.h"
#include "loading/LoadingFixture.h"
#include "loading/TestPng.h"
#include "resources/CustomLoader.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/SpriteAtlasRequests.h"

namespace {

using testing_support::Files;
using testing_support::LoadingFixture;

const std::string kLogin = "Assets/Res/Textures/UI/Login.png";

// The entries differ in just the ways the naming rules look at: a folder word inside a longer
// name, a folder word in lower case, two files called same.txt, and a file with no extension. The
// atlas refers to its sheet by full path, so it loads whatever short names exist.
Files Content() {
  return {
      {kLogin, testing_support::EncodePng(2, 2)},
      {"Assets/Res/Audio/click.wav", "click"},
      {"Assets/Res/OldTexturesBackup/old.txt", "old"},
      {"Assets/Res/textures/lower.txt", "lower"},
      {"Assets/Res/Textures/A/same.txt", "first"},
      {"Assets/Res/Textures/B/same.txt", "second"},
      {"Assets/Res/Prefabs/Plain", "plain"},
      {"Assets/Res/Atlas/ui_sheet.png", testing_support::EncodePng(8, 8)},
      {"Assets/Res/Atlas/ui.spriteatlas",
       R"({"tag": "ui", "texture": "Assets/Res/Atlas/ui_sheet.png",
           "sprites": [{"name": "btn", "x": 0, "y": 0, "width": 4, "height": 4}]})"},
  };
}

// SetUp only packs the content and does not start the version manager. Each test can therefore add
// its loaders first and then call TakeInManifests, the step in which the short names are made.
class CustomLoaderTest : public LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    package_ = Pack(Content(), R"([{"name": "res", "folders": ["Assets/Res"]}])");
  }
  // The version manager takes in the manifests: the hooks installed now make the aliases.
  void TakeInManifests() { StartWithPackage(package_); }
  // A loader in `mode` as a scene sets it up: fields first, then creation (which initialises
  // it), as the launch scene does before the manifests are taken in.
  CustomLoader& AddLoader(LoadMode mode, const std::string& name = "Loader") {
    engine::SceneObject& object = scene().CreateObject(name);
    // The object stays inactive while the component is added and its mode set. Activating it at
    // the end starts the loader, which then sees the chosen mode and not the default.
    object.SetActive(false);
    auto& loader = object.AddComponent<CustomLoader>();
    loader.loadMode = mode;
    object.SetActive(true);
    return loader;
  }
  // The full path a name loads, or "" when it is not known.
  std::string Resolved(const std::string& name) {
    // FindAsset takes full paths as well as short names, so a full path resolves to itself even
    // when no hook is installed.
    auto record = Loading().FindAsset(name);
    return record ? record->path : std::string();
  }
  // Kept after SetUp because one test loads a manifest from this folder a second time.
  std::filesystem::path package_;
};

struct AliasCase {
  const char* name;
  LoadMode mode;
  const char* request;
  const char* path;  // "" when the request names no asset
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }

class AliasTableTest : public CustomLoaderTest, public ::testing::WithParamInterface<AliasCase> {};

// The loader must exist before the manifests are taken in, otherwise every short name in the table
// would be unknown.
TEST_P(AliasTableTest, ResolvesShortNames) {
  const AliasCase& c = GetParam();
  AddLoader(c.mode);
  TakeInManifests();
  EXPECT_EQ(Resolved(c.request), c.path);
  if (std::string(c.path).empty()) {
    // An unknown name gives null and exactly one error line that carries the name as it was
    // requested.
    EXPECT_EQ(AssetMgr::Load(c.request), nullptr);
    EXPECT_EQ(CountLog(std::string("Error: FileNotFoundException ") + c.request), 1u);
  } else {
    EXPECT_NE(AssetMgr::Load(c.request), nullptr);
  }
}

// Folder words match as plain substrings of the path: old.txt gets a name because
// OldTexturesBackup contains Textures, while lower.txt gets none because its folder is spelled
// textures. Without extensions, Login.png is known as Login only, and Plain keeps its whole name.
INSTANTIATE_TEST_SUITE_P(
    Modes, AliasTableTest,
    ::testing::Values(
        AliasCase{"ByNameWithExtension", LoadMode::LoadByName, "Login.png", "Assets/Res/Textures/UI/Login.png"},
        AliasCase{"ByNameNeedsTheExtension", LoadMode::LoadByName, "Login", ""},
        AliasCase{"OutsideTheFolderWords", LoadMode::LoadByName, "click.wav", ""},
        AliasCase{"FolderWordInsideAName", LoadMode::LoadByName, "old.txt", "Assets/Res/OldTexturesBackup/old.txt"},
        AliasCase{"FolderWordsAreCaseSensitive", LoadMode::LoadByName, "lower.txt", ""},
        AliasCase{"WithoutExtension", LoadMode::LoadByNameWithoutExtension, "Login",
                  "Assets/Res/Textures/UI/Login.png"},
        AliasCase{"WithoutExtensionRefusesTheExtension", LoadMode::LoadByNameWithoutExtension, "Login.png", ""},
        AliasCase{"NameWithoutExtensionStaysAsItIs", LoadMode::LoadByNameWithoutExtension, "Plain",
                  "Assets/Res/Prefabs/Plain"},
        AliasCase{"RelativePathHasNoShortNames", LoadMode::LoadByRelativePath, "Login.png", ""},
        AliasCase{"RelativePathLoadsFullPaths", LoadMode::LoadByRelativePath, "Assets/Res/Textures/UI/Login.png",
                  "Assets/Res/Textures/UI/Login.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomLoaderTest, TheFirstPathKeepsANameTwoAssetsShareAndTheSecondIsReported) {
  AddLoader(LoadMode::LoadByName);
  TakeInManifests();
  // Both A/same.txt and B/same.txt would be called same.txt. The content "first" shows that the
  // name stayed with A, and the warning names the path that lost.
  auto same = std::dynamic_pointer_cast<engine::RawBytesAsset>(AssetMgr::Load("same.txt"));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->text(), "first");
  EXPECT_EQ(CountLog("Warning: Assets/Res/Textures/B/same.txt already exist "), 1u);
}

TEST_F(CustomLoaderTest, WithSeveralHooksTheLastOnesNameCounts) {
  AddLoader(LoadMode::LoadByName, "ByName");
  AddLoader(LoadMode::LoadByNameWithoutExtension, "WithoutExtension");
  TakeInManifests();
  // Both hooks stay installed, but an asset ends up with one short name. The later hook's Login
  // replaces Login.png and is not added beside it.
  EXPECT_EQ(versioning::AssetAliases::hookCount(), 2u);
  EXPECT_EQ(Resolved("Login"), kLogin);
  EXPECT_EQ(Resolved("Login.png"), "");
}

TEST_F(CustomLoaderTest, InitializingAgainAddsTheHookAgain) {
  CustomLoader& loader = AddLoader(LoadMode::LoadByName);
  // AddLoader has already initialised the component once, so this call installs a second hook.
  // Both hooks give the same names, so lookups do not change.
  loader.Initialize();
  TakeInManifests();
  EXPECT_EQ(versioning::AssetAliases::hookCount(), 2u);
  EXPECT_EQ(Resolved("Login.png"), kLogin);
}

TEST_F(CustomLoaderTest, RelativePathModeRemovesTheHooksOfOtherLoaders) {
  AddLoader(LoadMode::LoadByName, "ByName");
  // Starting a loader in this mode clears the hook list, including the hook the first loader
  // installed. The order matters: the relative loader has to start last to have this effect.
  AddLoader(LoadMode::LoadByRelativePath, "Relative");
  TakeInManifests();
  EXPECT_EQ(versioning::AssetAliases::hookCount(), 0u);
  EXPECT_EQ(Resolved("Login.png"), "");
}

TEST_F(CustomLoaderTest, TheHookStaysAfterTheComponentIsDestroyed) {
  CustomLoader& loader = AddLoader(LoadMode::LoadByName);
  // The filters change after the hook was installed, and the hook still follows them: click.wav
  // gets a name and Login.png does not.
  loader.filters = {"Audio"};
  engine->Destroy(loader.sceneObject());
  // The frame lets the destroy take effect before the manifests are taken in. The loader reference
  // must not be used from here on.
  Frame();
  TakeInManifests();
  EXPECT_EQ(Resolved("click.wav"), "Assets/Res/Audio/click.wav");
  EXPECT_EQ(Resolved("Login.png"), "");
}

TEST_F(CustomLoaderTest, ASceneFileSetsTheModeAndTheFiltersBeforeItInitialises) {
  // The scene file names its component by type, so the type has to be registered before the scene
  // is loaded.
  engine->componentTypes().Register<CustomLoader>("CustomLoader");
  // The mode is written as the name of the enum value. The result proves both fields arrived
  // before initialisation: click resolves without its extension, and Login falls outside the Audio
  // filter.
  const auto doc = nlohmann::json::parse(R"({"name": "Launch", "objects": [{"name": "Loader", "components": [
      {"type": "CustomLoader", "fields": {"loadMode": "LoadByNameWithoutExtension", "filters": ["Audio"]}}]}]})");
  auto loaded = engine->scenes().LoadSceneFromJson(doc, "Launch.scene", true);
  ASSERT_TRUE(loaded) << loaded.error();
  TakeInManifests();
  EXPECT_EQ(versioning::AssetAliases::hookCount(), 1u);
  EXPECT_EQ(Resolved("click"), "Assets/Res/Audio/click.wav");
  EXPECT_EQ(Resolved("Login"), "");
}

TEST_F(CustomLoaderTest, AHookInstalledAfterTheManifestsWereTakenInNamesOnlyLaterManifests) {
  TakeInManifests();
  AddLoader(LoadMode::LoadByName);
  // Hooks run while a manifest is taken in. Assets that are already known are not named
  // afterwards, so the late loader changes nothing yet.
  EXPECT_EQ(Resolved("Login.png"), "");
  // The next manifest the manager takes in goes through the hook.
  const auto& build = versions->versionList().data.at(0);
  // Taking in the same build's manifest a second time is enough to pass its assets through the
  // hook.
  ASSERT_TRUE(versions->LoadManifest(build, package_ / build.file));
  EXPECT_EQ(Resolved("Login.png"), kLogin);
}

TEST_F(CustomLoaderTest, AnswersAtlasRequestsWhileEnabled) {
  // An atlas is requested by tag, and the tag is used as a short name. In this mode ui.spriteatlas
  // becomes ui while its sheet becomes ui_sheet, so the tag finds the atlas.
  CustomLoader& loader = AddLoader(LoadMode::LoadByNameWithoutExtension);
  TakeInManifests();
  // Answers are collected in a list so that no answer at all can be told from an answer with a
  // null atlas.
  std::vector<std::shared_ptr<engine::SpriteAtlas>> answers;
  auto answer = [&](std::shared_ptr<engine::SpriteAtlas> atlas) { answers.push_back(std::move(atlas)); };

  // True means that a loader took the request, not that the atlas exists. The unknown tag further
  // down returns true as well.
  EXPECT_TRUE(versioning::SpriteAtlasRequests::Request("ui", answer));
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_NE(answers[0], nullptr);
  EXPECT_EQ(answers[0]->tag(), "ui");
  EXPECT_NE(answers[0]->GetSprite("btn"), nullptr);
  // The atlas keeps its reference.
  Frames(3);
  EXPECT_EQ(Loading().FindLoaded("ui")->reference().count(), 1);
  EXPECT_TRUE(engine::IsAlive(answers[0]));

  // An unknown tag: the version manager's error line, no answer.
  EXPECT_TRUE(versioning::SpriteAtlasRequests::Request("nope", answer));
  // There is no event to wait for when no answer comes, so a few frames stand for enough time.
  Frames(3);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(CountLog("Error: FileNotFoundException nope"), 1u);

  // A disabled loader no longer takes requests, and with no one else listening Request returns
  // false.
  loader.set_enabled(false);
  EXPECT_FALSE(versioning::SpriteAtlasRequests::Request("ui", answer));
}

}  // namespace
