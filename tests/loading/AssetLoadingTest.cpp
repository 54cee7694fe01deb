// The version manager's asset loads: unknown paths, dependency bundles, synchronous loads
// meeting asynchronous ones, wrong types, additive scene loads, and the hot-fix module's bytes.

#include "engine/assets/RawBytesAsset.h"
#include "engine/core/Scenes.h"
#include "loading/LoadingFixture.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/SceneLoadable.h"

namespace {

using testing_support::Files;
using testing_support::LoadingFixture;
using versioning::LoadableStatus;
namespace fs = std::filesystem;

// Login.txt lives in ui, which depends on common, so loading that one asset must open two bundles.
// The other two bundles stand alone.
const char* kBundles = R"([
  {"name": "ui", "folders": ["Assets/Res/UI"], "deps": ["common"]},
  {"name": "common", "folders": ["Assets/Res/Common"]},
  {"name": "scenes", "folders": ["Assets/Res/Scenes"]},
  {"name": "hotfix", "folders": ["Assets/AssetPackage/HotFixDll"]}
])";

const std::string kHotFix = "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes";

Files Content() {
  std::string module;
  // Since 7 and 256 share no factor, each run of 256 steps produces every byte value once, zero
  // included; i = 37 gives 259 % 256 = 3. A load that stops at a zero byte or treats the data as
  // text would not return the same content.
  for (int i = 0; i < 4096; ++i) module.push_back(static_cast<char>(i * 7 % 256));
  return {
      {"Assets/Res/UI/Login.txt", "login"},
      {"Assets/Res/Common/Strings.txt", "common strings"},
      {"Assets/Res/Scenes/Battle.scene", R"({"name": "Battle", "objects": [{"name": "Board"}]})"},
      {kHotFix, module},
  };
}

class AssetLoadingTest : public LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    package_ = Pack(Content(), kBundles);
    StartWithPackage(package_);
  }
  // The cache key carries the content hash, so the record is read from the packed folder first.
  // The result is null once the bundle has left the cache.
  std::shared_ptr<Bundle> Cached(const std::string& bundle) {
    auto found = Bundle::Cache.find(BundleRecord(package_, bundle).NameWithHash());
    return found == Bundle::Cache.end() ? nullptr : found->second;
  }
  fs::path package_;
};

TEST_F(AssetLoadingTest, APathTheVersionDataDoesNotKnowIsRefusedWithTheErrorLine) {
  EXPECT_EQ(Loading().LoadAsset("Assets/Res/UI/Missing.txt"), nullptr);
  EXPECT_EQ(Loading().LoadAssetAsync("Assets/Res/UI/Missing.txt"), nullptr);
  // One line for each of the two direct loads; counted before the facade call so that call cannot
  // affect the number.
  EXPECT_EQ(CountLog("Error: FileNotFoundException Assets/Res/UI/Missing.txt"), 2u);
  // The facade's task ends at once, empty, and nothing is cached.
  auto task = AssetMgr::LoadAsync("Assets/Res/UI/Missing.txt");
  // No frame runs between the call and this check, so the task must already be finished when
  // LoadAsync returns.
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(task.result(), nullptr);
  EXPECT_EQ(AssetMgr::AssetCache.count("Assets/Res/UI/Missing.txt"), 0u);
}

TEST_F(AssetLoadingTest, AnAssetBringsItsDependencyBundlesAndReleasesThemTogether) {
  auto login = Loading().LoadAsset("Assets/Res/UI/Login.txt");
  ASSERT_EQ(login->status(), LoadableStatus::SuccessToLoad) << login->error();
  ASSERT_NE(Cached("ui"), nullptr);
  ASSERT_NE(Cached("common"), nullptr);
  // These pointers keep both bundles readable after the cache drops them, which the status checks
  // after the release need.
  auto ui = Cached("ui");
  auto common = Cached("common");
  EXPECT_EQ(ui->reference().count(), 1);
  // Nothing in common was asked for directly; its single reference comes from the dependency of
  // ui.
  EXPECT_EQ(common->reference().count(), 1);

  login->Release();
  // Unloading is done by the per-frame pump and not inside Release, so frames must pass before the
  // states below hold.
  Frames(3);
  EXPECT_EQ(login->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(login->asset(), nullptr);
  EXPECT_EQ(ui->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(common->status(), LoadableStatus::Unloaded);
  EXPECT_TRUE(Bundle::Cache.empty());
  EXPECT_EQ(Loading().FindLoaded("Assets/Res/UI/Login.txt"), nullptr);
}

TEST_F(AssetLoadingTest, ASynchronousLoadFinishesAnAsynchronousOneInFlight) {
  auto early = Loading().LoadAssetAsync("Assets/Res/UI/Login.txt");
  ASSERT_NE(early, nullptr);
  int heard = 0;
  early->AddCompletedHandler([&](versioning::AssetLoadable&) { ++heard; });
  auto now = Loading().LoadAsset("Assets/Res/UI/Login.txt");
  EXPECT_EQ(now, early);  // one loadable per path
  EXPECT_EQ(now->status(), LoadableStatus::SuccessToLoad);
  EXPECT_EQ(now->reference().count(), 2);
  // The handler was added to the asynchronous load, but the synchronous call finished it without a
  // frame. The same check after two frames shows that the pump does not report completion again.
  EXPECT_EQ(heard, 1);
  Frames(2);
  EXPECT_EQ(heard, 1);
  // Both load calls took a reference on the same loadable, so it needs two releases.
  now->Release();
  now->Release();
}

TEST_F(AssetLoadingTest, AnAssetLoadedAsAnotherTypeFailsWithTheReason) {
  auto wrong = Loading().LoadAsset("Assets/Res/UI/Login.txt", engine::AssetType::Texture);
  EXPECT_EQ(wrong->status(), LoadableStatus::FailedToLoad);
  EXPECT_NE(wrong->error().find("cannot be loaded as"), std::string::npos) << wrong->error();
  EXPECT_EQ(wrong->asset(), nullptr);
  // A failed load still hands out a loadable with a reference, and the caller gives it back as
  // usual.
  wrong->Release();
}

TEST_F(AssetLoadingTest, AScenePathLoadsAdditivelyAndItsUnloadUnloadsTheScene) {
  engine::Scene& first = scene();
  auto battle = Loading().LoadSceneAsync("Assets/Res/Scenes/Battle.scene");
  ASSERT_NE(battle, nullptr);
  // The scene operation counts as running from the call itself, before any frame, and ends with
  // the load.
  EXPECT_TRUE(Loading().pump().sceneBusy());
  ASSERT_TRUE(RunUntil([&] { return battle->isDone(); }));
  ASSERT_EQ(battle->status(), LoadableStatus::SuccessToLoad) << battle->error();
  EXPECT_FALSE(Loading().pump().sceneBusy());
  EXPECT_EQ(battle->sceneName(), "Battle");
  ASSERT_NE(engine->scenes().FindScene("Battle"), nullptr);
  EXPECT_NE(engine->scenes().FindObject("Board"), nullptr);
  // An additive load leaves the earlier scene active.
  EXPECT_EQ(&engine->scenes().activeScene(), &first);

  battle->Release();
  Frames(3);
  EXPECT_EQ(battle->status(), LoadableStatus::Unloaded);
  EXPECT_EQ(engine->scenes().FindScene("Battle"), nullptr);
  EXPECT_EQ(Loading().pump().unusedAssetsUnloads(), 1);
}

TEST_F(AssetLoadingTest, TheHotFixModuleIsReadThroughTheSynchronousLoad) {
  auto module = Bundle::Install(*versions).LoadAsset(kHotFix, engine::AssetType::RawBytes);
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(module->error().empty()) << module->error();
  // Content() builds the same bytes at every call, so it can serve as the expected value here.
  const std::string expected = Content().at(kHotFix);
  const auto bytes = module->bytes();
  // Built from iterators because the very first byte is zero (i = 0), where a C string would end.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  module->Release();
  Frames(2);
  EXPECT_EQ(module->status(), LoadableStatus::Unloaded);
  EXPECT_TRUE(module->bytes().empty());
}

}  // namespace
