// Bundle: one live Bundle per bundle version shared by its users, a new version closing the
// old engine bundle without destroying what is in use, where bundles come from (package,
// download folder, content server on demand or not), and files that fail their check.

#include "engine/assets/RawBytesAsset.h"
#include "loading/LoadingFixture.h"
#include "resources/DownloadBundle.h"
#include "resources/LocalBundle.h"
#include "support/FileClock.h"
#include "support/LoopbackPorts.h"
#include "tools/devserver/DevServer.h"
#include "versioning/manager/GetDownloadSize.h"

namespace {

using testing_support::Files;
using testing_support::LoadingFixture;
using versioning::LoadableStatus;
namespace fs = std::filesystem;

// Neither bundle depends on the other, so loading from ui leaves common closed and the cache holds
// a single entry.
const char* kBundles = R"([
  {"name": "ui", "folders": ["Assets/Res/UI"]},
  {"name": "common", "folders": ["Assets/Res/Common"]}
])";

// Two files share ui while the third sits alone in common, which lets tests damage or replace ui
// and use common as the control.
const Files kFiles = {
    {"Assets/Res/UI/Login.txt", "login v1"},
    {"Assets/Res/UI/Hall.txt", "hall v1"},
    {"Assets/Res/Common/Strings.txt", "common strings"},
};

const std::string kLogin = "Assets/Res/UI/Login.txt";
const std::string kHall = "Assets/Res/UI/Hall.txt";
const std::string kStrings = "Assets/Res/Common/Strings.txt";

class BundleTest : public LoadingFixture {
 protected:
  // The version list and manifest of a packed folder without its bundles: every bundle is
  // then only on the content server.
  fs::path ListOnly(const fs::path& android) {
    // copy_file refuses an existing target, so this can be called once for each test directory.
    const fs::path package = dir / "list-only";
    fs::create_directories(package);
    for (const auto& entry : fs::directory_iterator(android))
      if (entry.path().extension() != ".bundle") fs::copy_file(entry.path(), package / entry.path().filename());
    return package;
  }
  std::string Text(const std::shared_ptr<engine::Asset>& asset) {
    auto raw = std::dynamic_pointer_cast<engine::RawBytesAsset>(asset);
    // A shared_ptr can still hold an asset that its bundle has already destroyed, so liveness is
    // checked before the text is read. The fallback differs from every text used in these tests.
    return engine::IsAlive(raw) ? std::string(raw->text()) : std::string("<none>");
  }
};

TEST_F(BundleTest, TwoAssetsOfOneBundleShareItUntilBothAreReleased) {
  const fs::path package = Pack(kFiles, kBundles);
  StartWithPackage(package);
  auto login = AssetMgr::Load(kLogin);
  auto hall = AssetMgr::Load(kHall);
  ASSERT_EQ(Text(login), "login v1");
  ASSERT_EQ(Text(hall), "hall v1");

  ASSERT_EQ(Bundle::Cache.size(), 1u);
  auto ui = Bundle::Cache.at(BundleRecord(package, "ui").NameWithHash());
  // One reference for each loaded asset: login and hall make 2, and unloading login brings it to
  // 1.
  EXPECT_EQ(ui->reference().count(), 2);
  EXPECT_NE(std::dynamic_pointer_cast<LocalBundle>(ui), nullptr);
  EXPECT_EQ(ui->pathOrURL(), (package / BundleRecord(package, "ui").NameWithHash()).string());

  AssetMgr::Unload(kLogin);
  Frames(3);
  EXPECT_EQ(ui->reference().count(), 1);
  EXPECT_EQ(ui->status(), LoadableStatus::SuccessToLoad);
  ASSERT_NE(ui->assetBundle(), nullptr);
  // Closing the engine bundle at the first unload would take hall with it, so it must stay open
  // while one user remains.
  EXPECT_FALSE(ui->assetBundle()->unloaded());
  EXPECT_EQ(Text(hall), "hall v1");

  AssetMgr::Unload(kHall);
  Frames(3);
  EXPECT_EQ(ui->status(), LoadableStatus::Unloaded);
  EXPECT_TRUE(Bundle::Cache.empty());
  // Cache is keyed by name and hash, AssetBundles by the plain name; an unload has to clear both.
  EXPECT_TRUE(Bundle::AssetBundles.empty());
  EXPECT_FALSE(engine::IsAlive(hall));  // unloaded with everything taken from the bundle
  // The prefix stops before the hash, which changes with the content.
  EXPECT_EQ(CountLogContaining("Log: Unload LocalBundle ui_"), 1u);
}

TEST_F(BundleTest, ANewVersionClosesTheOldEngineBundleWithoutDestroyingObjectsInUse) {
  const fs::path v1 = Pack(kFiles, kBundles, "v1", 1000);
  Files changed = kFiles;
  // Changing one file is enough to give ui a new hash, and with it a separate cache key and file
  // name.
  changed[kLogin] = "login v2";
  const fs::path v2 = Pack(changed, kBundles, "v2", 2000);
  StartWithPackage(v1);
  const auto old = BundleRecord(v1, "ui");
  const auto newer = BundleRecord(v2, "ui");
  ASSERT_NE(old.hash, newer.hash);
  // The new version has been downloaded.
  const fs::path downloaded = versions->GetDownloadDataPath(newer.NameWithHash());
  fs::create_directories(downloaded.parent_path());
  fs::copy_file(v2 / newer.NameWithHash(), downloaded);

  auto first = Bundle::LoadInternal(&old);
  first->WaitForCompletion();
  auto oldEngineBundle = first->assetBundle();
  ASSERT_NE(oldEngineBundle, nullptr);
  // Taken directly from the engine bundle, so no asset loadable takes part and this shared_ptr
  // alone represents the user.
  auto loadedInUse = oldEngineBundle->LoadAsset(kLogin, engine::AssetType::RawBytes);
  ASSERT_TRUE(loadedInUse) << loadedInUse.error();
  std::shared_ptr<engine::Asset> inUse = *loadedInUse;

  auto second = Bundle::LoadInternal(&newer);
  EXPECT_NE(second, first);
  // Checked before the wait on the second bundle: the old engine bundle is closed by the request
  // for the new version, not by its completion. Its asset must survive that, unlike in a normal
  // unload.
  EXPECT_TRUE(oldEngineBundle->unloaded());
  EXPECT_EQ(Text(inUse), "login v1");
  second->WaitForCompletion();
  ASSERT_EQ(second->status(), LoadableStatus::SuccessToLoad) << second->error();
  EXPECT_EQ(second->pathOrURL(), downloaded.string());
  auto loadedV2 = second->assetBundle()->LoadAsset(kLogin, engine::AssetType::RawBytes);
  ASSERT_TRUE(loadedV2) << loadedV2.error();
  EXPECT_EQ(Text(*loadedV2), "login v2");
  // Both versions have the name ui, so they compete for this one entry, and the newer holds it.
  EXPECT_EQ(Bundle::AssetBundles.at("ui"), second->assetBundle());

  // The old Bundle goes later; the new version's entries stay.
  first->Release();
  Frames(3);
  EXPECT_EQ(first->status(), LoadableStatus::Unloaded);
  // An unload that erased ui by name without comparing the bundle would drop the entry of the
  // version still in use.
  EXPECT_EQ(Bundle::AssetBundles.at("ui"), second->assetBundle());
  EXPECT_EQ(Bundle::Cache.at(newer.NameWithHash()), second);
  EXPECT_EQ(Text(inUse), "login v1");
  second->Release();
}

// The parameter is the value given to Bundle::AutoUpdate.
class RemoteLocationTest : public BundleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RemoteLocationTest, AnHttpsLocationGivesADownloadBundleOnlyWithAutoUpdate) {
  const bool autoUpdate = GetParam();
  const fs::path packed = Pack(kFiles, kBundles);
  // Without the bundle files in the package, the record resolves to a location on the content
  // server.
  Start(Settings(ListOnly(packed)));
  // Nothing listens on this port, so the test depends on no server; it checks the kind of bundle
  // and its address, never a finished download.
  const std::string base = "https://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/";
  versions->set_downloadURL(base);
  Bundle::AutoUpdate = autoUpdate;
  const auto record = BundleRecord(packed, "ui");
  const std::string location = base + "Android/" + record.NameWithHash();

  if (autoUpdate) {
    auto bundle = Bundle::LoadInternal(&record);
    EXPECT_NE(std::dynamic_pointer_cast<DownloadBundle>(bundle), nullptr);
    EXPECT_EQ(bundle->pathOrURL(), location);
    EXPECT_EQ(Bundle::Cache.count(record.NameWithHash()), 1u);
    bundle->Release();
    // The rest of the test covers the refusal with automatic updates off.
    return;
  }
  // Written out instead of EXPECT_THROW because the message is compared too. It says that
  // automatic update is off and the file was not found, followed by the location.
  try {
    Bundle::LoadInternal(&record);
    ADD_FAILURE() << "LoadInternal did not fail";
  } catch (const Bundle::FileNotFoundException& failure) {
    EXPECT_EQ(std::string(failure.what()), "未开启自动更新，找不到文件:" + location);
  }
  // The refusal happens before anything is cached, so a later attempt does not meet a half-made
  // bundle.
  EXPECT_TRUE(Bundle::Cache.empty());
  // An asset load sees the failure as its error.
  EXPECT_EQ(AssetMgr::Load(kLogin), nullptr);
  // The facade returns null but still remembers the state and error under the asset's path.
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::FailedToLoad));
  EXPECT_EQ(AssetMgr::Error(kLogin), "未开启自动更新，找不到文件:" + location);
}

INSTANTIATE_TEST_SUITE_P(AutoUpdate, RemoteLocationTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(BundleTest, ABundleOnlyOnTheContentServerIsDownloadedOnDemand) {
  const fs::path packed = Pack(kFiles, kBundles);
  // The server must serve the folder Pack filled above, while the manager gets a copy without
  // bundles and has to fetch them.
  devserver::DevServer server(devserver::DevServerSettings{.contentDir = dir / "v1"});
  ASSERT_TRUE(server.Start()) << server.LastError();
  Start(Settings(ListOnly(packed)));
  versions->set_downloadURL(server.ContentUrl());

  auto task = AssetMgr::LoadAsync(kLogin);
  ASSERT_TRUE(RunUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(Text(task.result()), "login v1");
  const auto ui = BundleRecord(packed, "ui");
  // The download is kept on disk under the bundle's hashed name, not just held in memory.
  EXPECT_TRUE(fs::exists(versions->GetDownloadDataPath(ui.NameWithHash())));
  EXPECT_NE(std::dynamic_pointer_cast<DownloadBundle>(Bundle::Cache.at(ui.NameWithHash())), nullptr);

  // A synchronous load waits for its download.
  EXPECT_EQ(Text(AssetMgr::Load(kStrings)), "common strings");
  server.Stop();
}

// The parameter chooses the load: true is asynchronous, false is synchronous. Both must refuse a
// damaged file in the same way.
class DamagedFileTest : public BundleTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Loads the login text the way the case says (asynchronously or at once).
  std::shared_ptr<engine::Asset> LoadLogin() {
    if (!GetParam()) return AssetMgr::Load(kLogin);
    auto task = AssetMgr::LoadAsync(kLogin);
    // ASSERT_TRUE cannot be used here, as it needs a function that returns void.
    EXPECT_TRUE(RunUntil([&] { return task.IsDone(); }));
    return task.result();
  }
};

TEST_P(DamagedFileTest, ABundleThatFailsItsHashIsNotLoaded) {
  const fs::path package = Pack(kFiles, kBundles);
  const auto ui = BundleRecord(package, "ui");
  std::string bytes = ReadFile(package / ui.NameWithHash());
  // XOR with a nonzero value changes any byte; 0x41 becomes 0x1b, for example.
  bytes.back() ^= 0x5a;  // same size, one byte changed in the data
  WriteFile(package / ui.NameWithHash(), bytes);
  StartWithPackage(package);

  EXPECT_EQ(LoadLogin(), nullptr);
  EXPECT_EQ(AssetMgr::State(kLogin), static_cast<int>(LoadableStatus::FailedToLoad));
  const std::string error = AssetMgr::Error(kLogin);
  // Finding the text at position 0 means the error starts with it; the hash failure follows as the
  // cause.
  EXPECT_EQ(error.rfind("assetBundle == null", 0), 0u) << error;
  EXPECT_NE(error.find("does not match its content hash"), std::string::npos) << error;
  EXPECT_EQ(CountLog("Error: Error when loading '" + kLogin + "': " + error), 1u);
  // Unlike a record refused by LoadInternal, a bundle that failed while loading is still in the
  // cache here, with its failed state.
  EXPECT_EQ(Bundle::Cache.at(ui.NameWithHash())->status(), LoadableStatus::FailedToLoad);
  // The other bundle is fine.
  EXPECT_EQ(Text(AssetMgr::Load(kStrings)), "common strings");
}

// Applies to every TEST_P of this suite, including the one defined after it.
INSTANTIATE_TEST_SUITE_P(Loads, DamagedFileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Async" : "Sync"; });

// Size mode decides "downloaded" by size alone: a damaged download of the right size must not
// stay in place, or no update would ever fetch it again.
TEST_P(DamagedFileTest, ADamagedDownloadRefusedAtLoadIsRemovedAndSizedAgain) {
  const fs::path packed = Pack(kFiles, kBundles);
  const auto ui = BundleRecord(packed, "ui");
  // Written before the manager starts, at the path it uses for downloads; the location check below
  // confirms that this file is the one chosen.
  const fs::path downloaded = dir / "persistent" / "DLC" / ui.NameWithHash();
  fs::create_directories(downloaded.parent_path());
  std::string bytes = ReadFile(packed / ui.NameWithHash());
  bytes.back() ^= 0x5a;
  WriteFile(downloaded, bytes);
  Start(Settings(ListOnly(packed)));
  // The case depends on size mode, in which the altered file still counts as downloaded.
  ASSERT_EQ(versions->verifyMode(), versioning::VerifyMode::Size);
  ASSERT_EQ(versions->GetBundleLocation(ui), downloaded.string());

  EXPECT_EQ(LoadLogin(), nullptr);
  EXPECT_NE(AssetMgr::Error(kLogin).find("does not match its content hash"), std::string::npos);
  EXPECT_FALSE(fs::exists(downloaded));
  auto sizing = versions->GetDownloadSizeAsync({kLogin});
  ASSERT_TRUE(RunUntil([&] { return sizing->isDone(); }));
  // With the damaged file removed, the bundle is missing again, so one file is listed at its full
  // size.
  ASSERT_EQ(sizing->files().size(), 1u);
  EXPECT_EQ(sizing->files()[0].savePath, downloaded.string());
  EXPECT_EQ(sizing->downloadSize(), ui.size);
}

TEST_F(BundleTest, AFileTrustedInOneRunIsCheckedAgainOnceItChanged) {
  const fs::path package = Pack(kFiles, kBundles);
  const auto ui = BundleRecord(package, "ui");
  // Lets the file clock move on from this file's write time, so the rewrite later in the test can
  // be told apart by time although the size stays equal.
  testing_support::WaitForFileClockPast(package / ui.NameWithHash());
  StartWithPackage(package);
  ASSERT_EQ(Text(AssetMgr::Load(kLogin)), "login v1");
  Frame();  // the trust is written at the next pump
  // The record of checked bundles is kept in the cache folder, which the second start in this test
  // shares.
  const std::string store = ReadFile(dir / "cache" / "verified-bundles.json");
  EXPECT_NE(store.find(ui.NameWithHash()), std::string::npos) << store;

  // The next run: the file was changed in between, keeping its size.
  engine->DestroyImmediate(*engine->scenes().FindObject("Updater"));
  // The Updater is destroyed first and at once, so it is not left running without its manager.
  versions.reset();
  std::string bytes = ReadFile(package / ui.NameWithHash());
  // Flips the lowest bit, which always alters the byte and keeps the length.
  bytes.back() ^= 0x01;
  WriteFile(package / ui.NameWithHash(), bytes);
  StartWithPackage(package);
  EXPECT_EQ(AssetMgr::Load(kLogin), nullptr);
  EXPECT_NE(AssetMgr::Error(kLogin).find("does not match its content hash"), std::string::npos)
      << AssetMgr::Error(kLogin);
  EXPECT_EQ(Text(AssetMgr::Load(kStrings)), "common strings");  // unchanged, still trusted
}

TEST_F(BundleTest, BundlesAfterALeadingBlockOpenAtTheirOffset) {
  const fs::path package = Pack(kFiles, kBundles, "v1", 1000, 64);
  // The last argument of Pack puts 64 bytes before the bundle data, and the record must carry that
  // offset. One synchronous and one asynchronous load then check that both paths skip the block.
  ASSERT_EQ(BundleRecord(package, "ui").offset, 64u);
  StartWithPackage(package);
  EXPECT_EQ(Text(AssetMgr::Load(kLogin)), "login v1");
  auto task = AssetMgr::LoadAsync(kStrings);
  ASSERT_TRUE(RunUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(Text(task.result()), "common strings");
}

TEST_F(BundleTest, AfterAnUnloadTheNextLoadMakesANewBundleAndReadsTheFileAgain) {
  const fs::path package = Pack(kFiles, kBundles);
  StartWithPackage(package);
  const auto record = BundleRecord(package, "ui");
  auto first = Bundle::LoadInternal(&record);
  ASSERT_TRUE(RunUntil([&] { return first->isDone(); }));
  first->Release();
  first->Release();
  // The first release brought the count to zero, so the second has nothing to give back; it is
  // answered with one warning.
  EXPECT_EQ(CountLog("Warning: Release LocalBundle " + record.NameWithHash() + "."), 1u);
  Frames(2);
  ASSERT_EQ(first->status(), LoadableStatus::Unloaded);

  auto second = Bundle::LoadInternal(&record);
  // An unloaded bundle is not revived. The first pointer is still held here, so the two addresses
  // cannot coincide by reuse.
  EXPECT_NE(second, first);
  ASSERT_TRUE(RunUntil([&] { return second->isDone(); }));
  EXPECT_EQ(second->status(), LoadableStatus::SuccessToLoad);
  EXPECT_TRUE(second->assetBundle()->Contains(kLogin));
  second->Release();
}

TEST_F(BundleTest, AnEmptyRecordIsRefused) {
  StartWithPackage(Pack(kFiles, kBundles));
  EXPECT_THROW(Bundle::LoadInternal(nullptr), std::invalid_argument);
  // The refusal must leave no entry behind.
  EXPECT_TRUE(Bundle::Cache.empty());
}

}  // namespace
