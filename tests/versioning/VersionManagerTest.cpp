/*
 * Tests the version manager on real packed content: version 1.0.0 lies in the app package folder
 * and version 2.0.0 in a server folder. A test copies chosen server files into the download folder
 * with Deliver, starts an asynchronous operation and lets Pump run frames until it ends. It then
 * checks which version data is in use, what is still to be downloaded or which files remain. No
 * test here starts a download; addresses are compared as text.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "support/FileClock.h"
#include "versioning/PackedContent.h"
#include "versioning/format/ContentHash.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/InitializeVersions.h"
#include "versioning/manager/VersionManager.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testing_support::ContentVersion;
using testing_support::PackVersion;
using versioning::OperationStatus;
using versioning::VersionManager;
using versioning::VersionSettings;

namespace {

class VersionManagerTest : public ::testing::Test {
 protected:
  // Both packs share one work folder, since PackVersion names its folders by version. Version 2 is
  // newer by its timestamp, 2000 against 1000, and changes one "ui" file and the "hotfix" file but
  // nothing in "common". The sizing and clearing tests rely on "common" keeping its name and hash
  // across both versions.
  void SetUp() override {
    v1_ = PackVersion(dir_ / "work", dir_ / "package", ContentVersion{});
    ContentVersion second;
    second.version = "2.0.0";
    second.timestamp = 2000;
    second.files["Assets/Res/UI/Login.txt"] = "login v2";
    second.files["Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"] = std::string(4000, 'y');
    v2_ = PackVersion(dir_ / "work", dir_ / "server", second);
  }

  // Sets paths and creates nothing: a test that writes to the download folder without calling
  // Deliver first creates the folder itself.
  VersionSettings Settings(bool offline = false) {
    VersionSettings settings;
    settings.packageDir = dir_ / "package" / "Android";
    settings.downloadDir = dir_ / "persistent" / "DLC";
    settings.temporaryDir = dir_ / "cache";
    settings.offline = offline;
    return settings;
  }

  // Runs the manager's operations until `operation` is done (manifests are read on a worker).
  template <class Op>
  void Pump(VersionManager& manager, const std::shared_ptr<Op>& operation) {
    // A stuck operation ends the loop after 20 seconds and fails the assertion below instead of
    // hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!operation->isDone() && std::chrono::steady_clock::now() < deadline) {
      manager.UpdateOperations({});
      // Leaves the worker thread time to read while this thread has nothing to do.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more frame, so that an operation that was already done on entry still sees an update,
    // and work queued by a completion in the last frame gets its turn.
    manager.UpdateOperations({});
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(operation->isDone());
  }

  // Copies a file of the server's content into the download folder.
  void Deliver(const std::string& file) {
    // Does nothing if the folder exists. With overwrite_existing below, a test can deliver the
    // same file again to restore it after damaging it.
    fs::create_directories(dir_ / "persistent" / "DLC");
    fs::copy_file(dir_ / "server" / "Android" / file, dir_ / "persistent" / "DLC" / file,
                  fs::copy_options::overwrite_existing);
  }
  // The build description has a single build, "base", so entry 0 is its manifest.
  std::string V2ManifestFile() const { return v2_.versionList.data[0].file; }

  // Must stay above dir_, which is initialised from it: members are initialised in the order they
  // are declared. The folder lives as long as the test.
  testing_support::TempFolder temp_{"versions"};
  const fs::path dir_ = temp_.path();
  pack::PackResult v1_, v2_;
  std::vector<std::string> warnings_;
};

TEST_F(VersionManagerTest, InitialisesFromTheAppPackage) {
  VersionManager manager(Settings());
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_EQ(init->status(), OperationStatus::Success) << init->error();
  EXPECT_EQ(manager.timestamp(), 1000);
  ASSERT_NE(manager.FindManifest("base"), nullptr);
  // The path shows which folder the manifest was read from, which the version number alone would
  // not.
  EXPECT_EQ(manager.FindManifest("base")->path, dir_ / "package" / "Android" / v1_.versionList.data[0].file);
  EXPECT_EQ(manager.manifestsVersion(), "1.0.0");
  EXPECT_FALSE(manager.offlineMode());
}

TEST_F(VersionManagerTest, ANewerCompleteListInTheDownloadFolderIsTheDevicesVersionData) {
  // The list and its manifest are enough for version 2 to win; none of its bundles has been
  // delivered.
  Deliver("versions.json");
  Deliver(V2ManifestFile());
  VersionManager manager(Settings());
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_EQ(init->status(), OperationStatus::Success) << init->error();
  EXPECT_EQ(manager.timestamp(), 2000);
  EXPECT_EQ(manager.FindManifest("base")->path, dir_ / "persistent" / "DLC" / V2ManifestFile());
  EXPECT_EQ(manager.manifestsVersion(), "2.0.0");
}

// One way in which the download folder can hold a newer list without a matching manifest.
// tamperManifest needs deliverManifest as well, because appending to a missing file would create
// one.
struct IncompleteCase {
  const char* label;
  bool deliverManifest;
  bool tamperManifest;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const IncompleteCase& c, std::ostream* os) { *os << c.label; }

class IncompleteDownloadTest : public VersionManagerTest, public ::testing::WithParamInterface<IncompleteCase> {};

// The delivered list is newer, yet the manager stays with the package's list and manifest as a
// pair. Initialisation still succeeds, and a single warning tells of the list that was passed
// over.
TEST_P(IncompleteDownloadTest, AListWhoseManifestsAreNotAllValidIsNotAppliedYet) {
  Deliver("versions.json");
  if (GetParam().deliverManifest) Deliver(V2ManifestFile());
  // One trailing space leaves the JSON valid but changes size and hash, so the comparison with the
  // list's entry has to notice it; the parser would not.
  if (GetParam().tamperManifest) std::ofstream(dir_ / "persistent" / "DLC" / V2ManifestFile(), std::ios::app) << " ";
  VersionManager manager(Settings());
  // Set before InitializeAsync, so that a warning from its very first step is counted too.
  manager.SetLogSink([&](VersionManager::LogLevel level, const std::string& message) {
    if (level == VersionManager::LogLevel::Warning) warnings_.push_back(message);
  });
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_EQ(init->status(), OperationStatus::Success) << init->error();
  EXPECT_EQ(manager.timestamp(), 1000);
  EXPECT_EQ(manager.manifestsVersion(), "1.0.0");
  EXPECT_EQ(warnings_.size(), 1u);
}

// The label becomes the end of the test name, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IncompleteDownloadTest,
                         ::testing::Values(IncompleteCase{"missingManifest", false, false},
                                           IncompleteCase{"tamperedManifest", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The parameter is the value of readManifestsOnWorker.
class UnstatableAppliedListTest : public VersionManagerTest, public ::testing::WithParamInterface<bool> {};

// A download folder whose list cannot even be looked at (here a link to itself) is a warning, and
// the device goes on with the package's data, whether the manifests are read on the worker or in
// the frame: an error thrown there would end the app.
TEST_P(UnstatableAppliedListTest, IsIgnoredWithAWarningAndThePackageDataIsUsed) {
  fs::create_directories(dir_ / "persistent" / "DLC");
  // The link's target is resolved from the link's own folder, so it names itself. Following it
  // gives a file system error, not the plain "not found" of an absent list, and so takes another
  // path through the error handling.
  fs::create_symlink("versions.json", dir_ / "persistent" / "DLC" / "versions.json");
  VersionSettings settings = Settings();
  settings.readManifestsOnWorker = GetParam();
  VersionManager manager(settings);
  manager.SetLogSink([&](VersionManager::LogLevel level, const std::string& message) {
    if (level == VersionManager::LogLevel::Warning) warnings_.push_back(message);
  });
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_EQ(init->status(), OperationStatus::Success) << init->error();
  EXPECT_EQ(manager.manifestsVersion(), "1.0.0");
  ASSERT_EQ(warnings_.size(), 1u);
  // The warning has to name the file, or a log would not show what was ignored.
  EXPECT_NE(warnings_[0].find("versions.json"), std::string::npos) << warnings_[0];
}

INSTANTIATE_TEST_SUITE_P(Reading, UnstatableAppliedListTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OnTheWorker" : "InTheFrame"; });

TEST_F(VersionManagerTest, AnUnreadablePackageListFailsTheInitialisation) {
  // Opening the stream truncates the packed list. With an empty download folder there is no other
  // version data to turn to, so this time initialisation fails instead of warning, and no manifest
  // is registered.
  std::ofstream(dir_ / "package" / "Android" / "versions.json") << "not json";
  VersionManager manager(Settings());
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_EQ(init->status(), OperationStatus::Failed);
  EXPECT_NE(init->error().find("versions.json"), std::string::npos) << init->error();
  EXPECT_TRUE(manager.manifests().empty());
}

TEST_F(VersionManagerTest, OfflineSettingMakesTheManagerOffline) {
  // Apart from the offline flag the setup is that of the first test, which expects offlineMode()
  // to be false.
  VersionManager manager(Settings(true));
  auto init = manager.InitializeAsync();
  Pump(manager, init);
  EXPECT_TRUE(manager.offlineMode());
}

TEST_F(VersionManagerTest, SizingCountsOnlyBundlesNeitherDownloadedNorInThePackage) {
  Deliver("versions.json");
  Deliver(V2ManifestFile());
  VersionManager manager(Settings());
  // The address only has to appear in the results below; sizing looks at files on disk.
  manager.set_downloadURL("http://127.0.0.1:1/");
  Pump(manager, manager.InitializeAsync());

  // "common" did not change: the package holds it. "ui" and "hotfix" are new.
  std::map<std::string, int64_t> expected;
  // The key is NameWithHash, the bundle's file name on disk, so it can be compared with the last
  // part of savePath.
  for (const auto& bundle : v2_.manifests[0].bundles)
    if (bundle.name != "common") expected[bundle.NameWithHash()] = bundle.size;
  auto sizing = manager.GetDownloadSizeAsync();
  Pump(manager, sizing);
  ASSERT_EQ(sizing->status(), OperationStatus::Success);
  std::map<std::string, int64_t> sized;
  for (const auto& info : sizing->files()) {
    sized[fs::path(info.savePath).filename().string()] = info.size;
    // The address is the base, then the platform folder, then the same file name that the bundle
    // is saved under.
    EXPECT_EQ(info.url, "http://127.0.0.1:1/Android/" + fs::path(info.savePath).filename().string());
    EXPECT_FALSE(info.hash.empty());
  }
  // Comparing whole maps catches a missing bundle, an extra one and a wrong size at once.
  EXPECT_EQ(sized, expected);
  int64_t total = 0;
  for (auto& [file, size] : expected) total += size;
  EXPECT_EQ(sizing->downloadSize(), total);

  // One bundle arrives; the other's whole temporary file is there from a run killed before it
  // was moved into place: it is nothing until verified and moved, so it is still to fetch.
  auto first = expected.begin();
  // Of the two expected bundles the first by name is delivered complete and must drop out of the
  // next sizing.
  Deliver(first->first);
  auto second = std::next(first);
  // As long as the finished bundle but still under its temporary name, so its length must not be
  // taken as progress.
  std::ofstream(dir_ / "persistent" / "DLC" / (second->first + ".tmp"), std::ios::binary)
      << std::string(static_cast<size_t>(second->second), 'p');
  auto again = manager.GetDownloadSizeAsync();
  Pump(manager, again);
  EXPECT_EQ(again->files().size(), 1u);
  // The full size counts again, although the temporary file already has that many bytes.
  EXPECT_EQ(again->downloadSize(), second->second);

  // An interrupted download kept its first bytes for a resume: only the rest is still to fetch.
  const int64_t kept = second->second / 3;
  // With 0 bytes kept the temporary file would be empty, and the check below would prove nothing
  // about resuming.
  ASSERT_GT(kept, 0);
  // trunc cuts the full-length file from the step before down to the kept part.
  std::ofstream(dir_ / "persistent" / "DLC" / (second->first + ".tmp"), std::ios::binary | std::ios::trunc)
      << std::string(static_cast<size_t>(kept), 'p');
  auto resumed = manager.GetDownloadSizeAsync();
  Pump(manager, resumed);
  EXPECT_EQ(resumed->files().size(), 1u);
  // For a bundle of 3000 bytes, 1000 are kept and 2000 are still to fetch.
  EXPECT_EQ(resumed->downloadSize(), second->second - kept);
}

TEST_F(VersionManagerTest, SizingStartedWhileAManifestIsReadWaitsForIt) {
  VersionManager manager(Settings());
  manager.set_downloadURL("http://127.0.0.1:1/");
  // Version 1 is active first. Its bundles are in the package, so a sizing that used it would list
  // nothing.
  Pump(manager, manager.InitializeAsync());
  Deliver(V2ManifestFile());
  // Maps a build name to its candidates, each an entry together with the file that should match
  // it.
  auto loading = manager.LoadManifestsAsync(
      {{"base", {{v2_.versionList.data[0], dir_ / "persistent" / "DLC" / V2ManifestFile()}}}});
  // Started with no frame in between, so the load has had no update yet.
  auto sizing = manager.GetDownloadSizeAsync();
  // The worker may already have finished, so both states are allowed; the results below must be
  // the same either way.
  EXPECT_TRUE(manager.manifestsLoading() || loading->isDone());
  // Only the sizing is waited for. That the load has succeeded by then shows that the sizing did
  // not overtake it.
  Pump(manager, sizing);
  EXPECT_EQ(loading->status(), OperationStatus::Success) << loading->error();
  EXPECT_EQ(manager.manifestsVersion(), "2.0.0");
  std::set<std::string> sized;
  for (const auto& info : sizing->files()) sized.insert(fs::path(info.savePath).filename().string());
  std::set<std::string> v2Bundles;
  for (const auto& bundle : v2_.manifests[0].bundles)
    if (bundle.name != "common") v2Bundles.insert(bundle.NameWithHash());
  // These are version 2's new bundles, so the sizing worked from the manifest that was still being
  // loaded when it began.
  EXPECT_EQ(sized, v2Bundles);
}

TEST_F(VersionManagerTest, AManifestThatDoesNotMatchItsEntryIsNotInstalled) {
  VersionManager manager(Settings());
  Pump(manager, manager.InitializeAsync());
  Deliver(V2ManifestFile());
  // A copy with only the hash changed: name and size still fit, so nothing but the content check
  // can refuse the file.
  versioning::BuildVersion wrong = v2_.versionList.data[0];
  wrong.hash = versioning::HashText("something else");
  auto loading = manager.LoadManifestsAsync({{"base", {{wrong, dir_ / "persistent" / "DLC" / V2ManifestFile()}}}});
  Pump(manager, loading);
  EXPECT_EQ(loading->status(), OperationStatus::Failed);
  EXPECT_NE(loading->error().find("no valid manifest for build base"), std::string::npos) << loading->error();
  // A failed load leaves the manifest that was active before in place.
  EXPECT_EQ(manager.manifestsVersion(), "1.0.0");
}

TEST_F(VersionManagerTest, AManifestChangedAfterItWasCachedIsReadAndCheckedAgain) {
  // Not initialised: LoadManifest works directly on the entry and file it is given and returns its
  // result at once, so no Pump is needed.
  VersionManager manager(Settings());
  Deliver(V2ManifestFile());
  const versioning::BuildVersion& entry = v2_.versionList.data[0];
  const fs::path file = dir_ / "persistent" / "DLC" / V2ManifestFile();
  ASSERT_TRUE(manager.LoadManifest(entry, file));  // checked, parsed, trusted and cached
  ASSERT_FALSE(fs::is_empty(dir_ / "cache" / "manifests"));
  ASSERT_TRUE(manager.LoadManifest(entry, file));  // from the cache
  EXPECT_EQ(manager.manifestsVersion(), "2.0.0");

  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Flipping the lowest bit of the middle byte keeps the length, so comparing sizes would not
  // reveal the change.
  text[text.size() / 2] ^= 1;  // same size, other content
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << text;
  // An answer from the cache would succeed here. The load has to notice that the file is another
  // one and compare its content with the entry again.
  auto changed = manager.LoadManifest(entry, file);
  ASSERT_FALSE(changed);
  EXPECT_NE(changed.error().find("does not match its entry"), std::string::npos) << changed.error();
}

TEST_F(VersionManagerTest, EveryAliasOfALargeManifestIsRegisteredWhenItsLoadEnds) {
  // More assets than one step gives the alias hook, and not a multiple of it.
  const std::size_t count = 2 * versioning::LoadManifests::kAliasesPerStep + 1;
  // Keeps version 2's bundles and replaces just the folders and assets, so the manifest stays
  // complete.
  versioning::Manifest manifest = v2_.manifests[0];
  // The single folder has index 0, which the assets below refer to; together they give paths such
  // as Assets/Textures/t0.png.
  manifest.dirs = {"Assets/Textures"};
  manifest.assets.clear();
  for (std::size_t i = 0; i < count; ++i)
    manifest.assets.push_back({static_cast<int>(i), 0, "t" + std::to_string(i) + ".png", {}, 0, ""});
  const std::string text = versioning::SerializeManifest(manifest);
  const fs::path file = dir_ / "big.json";
  std::ofstream(file, std::ios::binary) << text;
  // Size and hash are taken from the very text written to the file; otherwise the load would
  // refuse it before any alias is made.
  const versioning::BuildVersion entry{"base", "big.json", static_cast<int64_t>(text.size()),
                                       versioning::HashText(text)};

  // Makes the bare file name an alias of the full path. Hooks are registered for the whole
  // process, not for one manager.
  versioning::AssetAliases::AddHook([](const std::string& path) { return fs::path(path).filename().string(); });
  VersionManager manager(Settings());
  auto loading = manager.LoadManifestsAsync({{"base", {{entry, file}}}});
  Pump(manager, loading);
  // Comes before the ASSERT, which can leave the test early; a hook left behind would act on the
  // manifests of later tests.
  versioning::AssetAliases::ClearHooks();
  ASSERT_EQ(loading->status(), OperationStatus::Success) << loading->error();
  // The file names differ, so each asset gives one alias and the table size shows that none was
  // lost between steps.
  EXPECT_EQ(manager.aliases().table().size(), count);
  // Samples the first asset of the first step, the first of the second step, and the one left over
  // for the third.
  for (std::size_t i : {std::size_t{0}, versioning::LoadManifests::kAliasesPerStep, count - 1})
    EXPECT_EQ(manager.aliases().Resolve("t" + std::to_string(i) + ".png"),
              "Assets/Textures/t" + std::to_string(i) + ".png");
}

TEST_F(VersionManagerTest, SizeModeTakesAFileOfTheRightSizeAsPresentAndHashModeChecksItsBytes) {
  const auto& bundle = v2_.manifests[0].bundles[0];
  fs::create_directories(dir_ / "persistent" / "DLC");
  // The right length with the wrong content, which is the one difference between the two modes.
  std::ofstream(dir_ / "persistent" / "DLC" / bundle.NameWithHash(), std::ios::binary)
      << std::string(static_cast<size_t>(bundle.size), 'z');
  VersionManager manager(Settings());
  // A new manager starts in size mode; the hash tests have to switch it.
  EXPECT_EQ(manager.verifyMode(), versioning::VerifyMode::Size);
  // Needs no initialisation, because name, size and hash all come in as arguments.
  EXPECT_TRUE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
  EXPECT_FALSE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size + 1, bundle.hash));
  manager.set_verifyMode(versioning::VerifyMode::Hash);
  // Same file and same arguments as the first check; only the mode has changed.
  EXPECT_FALSE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
}

TEST_F(VersionManagerTest, InHashModeADownloadedFileIsHashedOnceAndCheckedAgainWhenItChanges) {
  const auto& bundle = v2_.manifests[0].bundles[0];
  const fs::path file = dir_ / "persistent" / "DLC" / bundle.NameWithHash();
  // Declared outside the block because the second manager's part writes the same damaged bytes
  // again.
  std::string tampered;
  {
    VersionManager manager(Settings());
    manager.set_verifyMode(versioning::VerifyMode::Hash);
    // A file that does not exist yet counts as not downloaded and raises no error.
    EXPECT_FALSE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
    Deliver(bundle.NameWithHash());
    // Written in this tick of the file clock: checked, not trusted, so a change at once is seen.
    EXPECT_TRUE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
    // The temporary ifstream lives until the end of the statement, long enough for the string to
    // read its buffer.
    tampered = std::string(std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf()), {});
    // One bit of the last byte differs: the size stays the same, so only hashing can tell.
    tampered.back() ^= 0x01;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << tampered;
    EXPECT_FALSE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));

    // Puts the intact bytes back over the damaged file.
    Deliver(bundle.NameWithHash());
    // Once the file clock is past the write time, a later write gets a different time. Only then
    // can a passed check be recorded and relied on.
    testing_support::WaitForFileClockPast(file);
    EXPECT_TRUE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
    EXPECT_TRUE(manager.fileChecks()->IsTrusted(file, bundle.size, bundle.hash));
  }
  // The next run trusts the unchanged file, and checks it again once it changed.
  VersionManager manager(Settings());
  // The mode is not carried over from the first manager, so it is set again.
  manager.set_verifyMode(versioning::VerifyMode::Hash);
  // The first manager has been destroyed, so its record of the check has to outlive it. No hashing
  // has taken place in this manager yet.
  EXPECT_TRUE(manager.fileChecks()->IsTrusted(file, bundle.size, bundle.hash));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << tampered;
  // The earlier record no longer applies to the rewritten file, even before IsDownloaded hashes it
  // again.
  EXPECT_FALSE(manager.fileChecks()->IsTrusted(file, bundle.size, bundle.hash));
  EXPECT_FALSE(manager.IsDownloaded(bundle.NameWithHash(), bundle.size, bundle.hash));
}

// Hash mode: the frame only looks at sizes; the untrusted downloads are hashed on the asset
// workers, and a damaged one is sized for download again.
TEST_F(VersionManagerTest, InHashModeSizingHashesUntrustedDownloadsOffTheFrame) {
  Deliver("versions.json");
  Deliver(V2ManifestFile());
  const auto& bundles = v2_.manifests[0].bundles;
  // With all bundles delivered, nothing would be left to size if not for the damage done below.
  for (const auto& bundle : bundles) Deliver(bundle.NameWithHash());
  const auto& damaged = bundles[0];
  const fs::path damagedFile = dir_ / "persistent" / "DLC" / damaged.NameWithHash();
  std::string bytes =
      std::string(std::istreambuf_iterator<char>(std::ifstream(damagedFile, std::ios::binary).rdbuf()), {});
  // The size stays right, so a look at sizes alone would take this bundle as present.
  bytes.back() ^= 0x01;
  std::ofstream(damagedFile, std::ios::binary | std::ios::trunc) << bytes;
  VersionManager manager(Settings());
  Pump(manager, manager.InitializeAsync());
  // Switched after initialisation, so no hash has been recorded for these files when the sizing
  // starts.
  manager.set_verifyMode(versioning::VerifyMode::Hash);

  // The location lookup runs in a frame: it does not read the file (the load checks it).
  EXPECT_EQ(manager.GetBundleLocation(damaged), damagedFile.string());
  auto sizing = manager.GetDownloadSizeAsync();
  // A sizing that hashed inside the call would already be done here.
  EXPECT_FALSE(sizing->isDone());  // the hashing goes on elsewhere
  // Runs up to 2000 frames with a pause of at least one millisecond each, which lets the workers
  // go on between updates.
  for (int i = 0; i < 2000 && !sizing->isDone(); ++i) {
    manager.UpdateOperations({});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(sizing->isDone());
  ASSERT_EQ(sizing->files().size(), 1u);
  EXPECT_EQ(sizing->files()[0].savePath, damagedFile.string());
  // The whole bundle is to be fetched: the damaged file's bytes do not count as the start of a
  // resume.
  EXPECT_EQ(sizing->downloadSize(), damaged.size);
}

TEST_F(VersionManagerTest, ClearingTheHistoryKeepsExactlyWhatTheDevicesVersionDataNames) {
  // The device holds v2 in its download folder, with leftovers of v1 and of a broken run.
  Deliver("versions.json");
  Deliver(V2ManifestFile());
  // Grows into the exact set of files that may remain: the list, its manifest and the bundles that
  // manifest names.
  std::set<std::string> kept = {"versions.json", V2ManifestFile()};
  for (const auto& bundle : v2_.manifests[0].bundles) {
    Deliver(bundle.NameWithHash());
    kept.insert(bundle.NameWithHash());
  }
  const fs::path folder = dir_ / "persistent" / "DLC";
  // "common" has the same name in both versions and belongs to the kept files. Without the check,
  // "old" would overwrite a bundle that version 2 needs.
  for (const auto& bundle : v1_.manifests[0].bundles)
    if (!kept.count(bundle.NameWithHash())) std::ofstream(folder / bundle.NameWithHash()) << "old";
  std::ofstream(folder / (v1_.versionList.data[0].file)) << "old manifest";
  std::ofstream(folder / "old.bundle.tmp") << "partial";
  // A file in a subfolder shows that clearing goes below the top level.
  fs::create_directories(folder / "nested");
  std::ofstream(folder / "nested" / "stray.bin") << "stray";

  VersionManager manager(Settings());
  Pump(manager, manager.InitializeAsync());
  auto clearing = manager.ClearHistoryAsync();
  Pump(manager, clearing);
  EXPECT_EQ(clearing->status(), OperationStatus::Success) << clearing->error();
  std::set<std::string> left;
  // Looks at files only, so an emptied "nested" folder may stay without failing the test.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) left.insert(fs::relative(entry.path(), folder).generic_string());
  EXPECT_EQ(left, kept);
  // The index has reached the count, so the operation went through its whole list.
  EXPECT_EQ(clearing->count(), clearing->index());

  // Names that would leave the folder are refused, one error line each.
  std::vector<std::string> errors;
  manager.SetLogSink([&](VersionManager::LogLevel level, const std::string& line) {
    if (level == VersionManager::LogLevel::Error) errors.push_back(line);
  });
  // Lies two levels above the download folder, exactly where the first name passed to ClearAsync
  // below leads.
  std::ofstream(dir_ / "outside.txt") << "keep me";
  // Two ways out of the folder: climbing with "..", and an absolute path, which std::filesystem's
  // / operator would put in place of the folder instead of appending it.
  auto refused = manager.ClearAsync({"../../outside.txt", "/etc/hostname"});
  Pump(manager, refused);
  // Refused names are not counted as work, yet the operation still ends.
  EXPECT_EQ(refused->count(), 0u);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(fs::exists(dir_ / "outside.txt"));
}

TEST_F(VersionManagerTest, DownloadAddressesUseTheBaseAndPlatformUnlessTheHookGivesOne) {
  VersionManager manager(Settings());
  manager.set_downloadURL("http://127.0.0.1:9/res/");
  // The base already ends in a slash; the platform folder and the file name are added to it.
  EXPECT_EQ(manager.GetDownloadURL("versions.json"), "http://127.0.0.1:9/res/Android/versions.json");
  // Called with the bare file name. An empty answer means "no address of its own", so the file
  // falls back to base and platform.
  manager.customDownloadURL = [](const std::string& file) {
    return file == "special.bundle" ? std::string("http://127.0.0.1:9/elsewhere/special.bundle") : std::string();
  };
  EXPECT_EQ(manager.GetDownloadURL("special.bundle"), "http://127.0.0.1:9/elsewhere/special.bundle");
  EXPECT_EQ(manager.GetDownloadURL("other.bundle"), "http://127.0.0.1:9/res/Android/other.bundle");
}

TEST_F(VersionManagerTest, OneManagerIsCurrentAtATime) {
  // Holds only if no earlier test has left a manager alive.
  EXPECT_FALSE(VersionManager::HasCurrent());
  {
    VersionManager outer(Settings());
    EXPECT_EQ(&VersionManager::Current(), &outer);
    {
      // Constructing a manager makes it the current one, and destroying it hands the role back to
      // the one before. Managers therefore have to be destroyed in reverse order of creation, as
      // these nested blocks do.
      VersionManager inner(Settings());
      EXPECT_EQ(&VersionManager::Current(), &inner);
    }
    EXPECT_EQ(&VersionManager::Current(), &outer);
  }
  EXPECT_FALSE(VersionManager::HasCurrent());
}

}  // namespace
