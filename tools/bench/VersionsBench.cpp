// Group "versions": a large game's version data. A generated manifest of 100,000 assets in 1,000
// bundles, in the JSON form the packer writes: how long loading it takes (against reading its
// bytes), what a loaded entry costs in memory, and the longest frame while the app's update run
// checks, downloads and applies it from a local content server.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/FileBytes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/DownloadFilesHandler.h"
#include "resources/Updater.h"
#include "tools/bench/BenchGroup.h"
#include "tools/devserver/DevServer.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/ManifestTable.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/LoadManifests.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 100'000;
constexpr int kBundles = 1'000;
constexpr int kRounds = 7;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Milliseconds of each of `rounds` runs of `work`.
template <class Work>
bench::Rounds Timed(int rounds, Work work) {
  bench::Rounds times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return times;
}

// Folders and names shaped like a real game's: a few hundred folders under a handful of kinds,
// file names with numbers, one to three bundle dependencies for some assets.
versioning::Manifest GenerateManifest(int assets, int bundles) {
  static const char* kKinds[] = {"Textures", "Prefabs", "Atlas", "Audio", "Scenes", "Configs"};
  static const char* kExtensions[] = {".png", ".prefab", ".spriteatlas", ".ogg", ".scene", ".bytes"};
  versioning::Manifest manifest;
  manifest.name = "base";
  manifest.version = "2.4.100000";
  for (int b = 0; b < bundles; ++b) {
    versioning::ManifestBundle bundle;
    bundle.name = "assets/group" + std::to_string(b / 50) + "/bundle" + std::to_string(b);
    bundle.hash = versioning::HashText(bundle.name);
    bundle.size = 200'000 + b * 37;
    if (b > 0) bundle.deps = {b / 2};
    manifest.bundles.push_back(std::move(bundle));
  }
  constexpr int kFolders = 600;
  for (int d = 0; d < kFolders; ++d)
    manifest.dirs.push_back("Assets/AssetPackage/" + std::string(kKinds[d % 6]) + "/Group" + std::to_string(d / 6));
  for (int i = 0; i < assets; ++i) {
    versioning::ManifestAsset asset;
    asset.id = i;
    asset.dir = i % kFolders;
    asset.name = "Item_" + std::to_string(i) + kExtensions[asset.dir % 6];
    asset.bundle = i % bundles;
    for (int k = 0; k < i % 4; ++k) asset.deps.push_back((i * 7 + k * 131) % bundles);
    manifest.assets.push_back(std::move(asset));
  }
  return manifest;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

constexpr double kFrameBudgetMs = 1000.0 / 60;

// Milliseconds the sizing takes over a manifest of `assets` assets in `assets / 100` bundles, for
// every bundle and for every asset named one by one (none is on the device).
bench::Rounds SizingMs(const fs::path& root, int assets) {
  const std::string text = versioning::SerializeManifest(GenerateManifest(assets, assets / 100));
  auto table = versioning::ParseManifestTable(text);
  if (!table) return {};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < table->assetCount(); ++i) names.push_back(table->asset(i).path());
  versioning::VersionSettings settings;
  settings.packageDir = root / "package";
  settings.downloadDir = root / "DLC";
  versioning::VersionManager versions(settings);
  versions.InstallManifest({versioning::BuildVersion{"base", "base.json", 0, ""}, std::move(table.value()), {}});
  bool sized = true;
  const bench::Rounds ms = Timed(3, [&] {
    auto all = versions.GetDownloadSizeAsync();
    auto named = versions.GetDownloadSizeAsync(names);
    sized = sized && all->isDone() && named->isDone() && all->downloadSize() == named->downloadSize();
  });
  return sized ? ms : bench::Rounds{};
}

// Writes `manifest` and a version list naming it into `folder` (the platform folder).
bool WriteContent(const fs::path& folder, const std::string& manifestText, std::int64_t timestamp) {
  versioning::BuildVersion build{"base", "", static_cast<std::int64_t>(manifestText.size()),
                                 versioning::HashText(manifestText)};
  build.file = "base_" + build.hash + ".json";
  versioning::VersionList list;
  list.timestamp = timestamp;
  list.data.push_back(build);
  return engine::WriteFileAtomically(folder / build.file, manifestText) &&
         engine::WriteFileAtomically(folder / "versions.json", versioning::SerializeVersionList(list));
}

// The app's update run at 60 frames per second against a local content server: the device has
// the package's 100,000-asset manifest; the server offers a newer one. Frames run from the start
// of the run until it asks before downloading the bundles (the check, the manifest's download
// and apply, and the sizing are over). Returns the longest frame in ms, or a negative value.
// `idleFrames`: frames in which the check waited on nothing — from the device's manifests being in
// place until the version list's request reaches the server, and from the newer manifests being in
// place until the question (the frames a step needs to hand over to the next count too).
double WorstFrameOfTheCheck(const fs::path& root, const std::string& older, const std::string& newer, int& frames,
                            std::size_t aliasesPerStep = versioning::VersionSettings{}.aliasesPerStep,
                            int* idleFrames = nullptr) {
  if (!WriteContent(root / "package" / "Android", older, 1000) ||
      !WriteContent(root / "server" / "Android", newer, 2000))
    return -1;
  devserver::DevServerSettings serverSettings;
  serverSettings.contentDir = root / "server";
  devserver::DevServer server(serverSettings);
  if (!server.Start()) return -1;

  engine::Engine engine;  // real clock
  engine.log().SetDefaultHandler(nullptr);
  versioning::VersionSettings settings;
  settings.packageDir = root / "package" / "Android";
  settings.downloadDir = root / "persistent" / "DLC";
  settings.temporaryDir = root / "cache";
  // The bench measures frames, not the trust chain: its generated list is served unsigned.
  settings.allowUnsignedContent = true;
  settings.aliasesPerStep = aliasesPerStep;
  versioning::VersionManager versions(settings);
  versions.SetLogSink([](auto, const std::string&) {});
  versions.set_downloadURL(server.ContentUrl());
  DownloadFilesHandler::Install(versions);
  Updater& updater = engine.scenes().activeScene().CreateObject("Updater").AddComponent<Updater>();
  bool ended = false;
  updater.StartUpdate([&] { ended = true; });

  double worstMs = 0;
  frames = 0;
  int deviceInPlace = -1, listRequested = -1, newerInPlace = -1;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto next = std::chrono::steady_clock::now();
  while (!ended && versions.dialogs().current() == nullptr && std::chrono::steady_clock::now() < limit) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step();
    worstMs = std::max(worstMs, Milliseconds(std::chrono::steady_clock::now() - start));
    ++frames;
    if (deviceInPlace < 0 && versions.manifestsVersion() == "2.4.100000") deviceInPlace = frames;
    if (newerInPlace < 0 && versions.manifestsVersion() == "2.4.100000-b") newerInPlace = frames;
    next += std::chrono::microseconds(16'667);
    std::this_thread::sleep_until(next);
    if (listRequested < 0 && server.RequestCount("/Android/versions.json") > 0) listRequested = frames;
  }
  if (idleFrames)
    *idleFrames = deviceInPlace < 0 || listRequested < 0 || newerInPlace < 0
                      ? -1
                      : std::max(0, listRequested - deviceInPlace) + (frames - newerInPlace);
  const bool asked = versions.dialogs().current() != nullptr;
  const bool applied = versions.manifestsVersion() == "2.4.100000-b";
  if (!asked || !applied) {
    std::fprintf(stderr, "versions: the update run did not reach the download question (%s)\n",
                 versions.manifestsVersion().c_str());
    return -1;
  }
  return worstMs;
}

}  // namespace

int RunVersionsGroup() {
  const fs::path root = fs::temp_directory_path() / "vesper-bench-versions";
  fs::remove_all(root);
  fs::create_directories(root);
  struct RemoveAtEnd {
    fs::path folder;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removeAtEnd{root};
  const fs::path file = root / "base.json";
  const std::string text = versioning::SerializeManifest(GenerateManifest(kAssets, kBundles));
  if (!engine::WriteFileAtomically(file, text)) return 1;
  const auto size = static_cast<std::int64_t>(text.size());
  const std::string hash = versioning::HashText(text);
  bench::Print("manifest_file_mb", static_cast<double>(size) / (1 << 20), "MB");

  // What a start does with a manifest: the first time, it reads the JSON, checks its hash and
  // parses it ("json_load"), then has the file check trust it and writes the cache
  // ("first_load" is all of that); at later starts the file is trusted while unchanged and the
  // table comes from its cache ("load", the figure against reading the JSON's bytes).
  versioning::ManifestRequest request{"base", {{versioning::BuildVersion{"base", "base.json", size, hash}, file}}};
  request.fileChecks = std::make_shared<versioning::BundleFileCheck>();
  request.cache = root / "cache" / "base.table";
  bool loadedAll = true;
  const bench::Rounds firstMs = Timed(1, [&] { loadedAll = loadedAll && request.Read(); });
  // The others alternate round by round.
  bench::Rounds readMs, hashMs, jsonLoadMs, loadMs;
  for (int round = 0; round < kRounds; ++round) {
    readMs.push_back(Timed(1, [&] { (void)engine::ReadFileBytes(file); })[0]);
    hashMs.push_back(Timed(1, [&] { (void)versioning::HashText(text); })[0]);
    jsonLoadMs.push_back(
        Timed(1, [&] { loadedAll = loadedAll && versioning::ReadManifestTableFile(file, size, hash); })[0]);
    loadMs.push_back(Timed(1, [&] { loadedAll = loadedAll && request.Read(); })[0]);
  }
  bench::Print("manifest_read_100k_ms", readMs, "ms");
  bench::Print("manifest_hash_100k_ms", hashMs, "ms");
  bench::Print("manifest_json_load_100k_ms", jsonLoadMs, "ms");
  bench::Print("manifest_first_load_100k_ms", firstMs, "ms");
  bench::Print("manifest_load_100k_ms", loadMs, "ms");
  bench::Print("manifest_load_vs_read", bench::Ratio(loadMs, readMs), "x");
  bench::Print("manifest_json_load_vs_read", bench::Ratio(jsonLoadMs, readMs), "x");

  malloc_trim(0);
  const std::size_t before = HeapInUse();
  auto table = versioning::ReadManifestTableFile(file, size, hash);
  malloc_trim(0);
  const std::size_t after = HeapInUse();
  if (!table) {
    std::fprintf(stderr, "versions: %s\n", table.error().c_str());
    return 1;
  }
  bench::Print("manifest_bytes_per_entry", static_cast<double>(after - before) / table->assetCount(), "bytes");

  const bench::Rounds sizing10k = SizingMs(root / "sizing", kAssets / 10);
  const bench::Rounds sizing100k = SizingMs(root / "sizing", kAssets);
  if (sizing10k.empty() || sizing100k.empty()) return 1;
  bench::Print("download_size_100k_ms", sizing100k, "ms");
  bench::Print("download_size_100k_vs_10k", bench::Ratio(sizing100k, sizing10k), "x");  // 10 when linear

  versioning::Manifest second = GenerateManifest(kAssets, kBundles);
  second.version += "-b";
  // Rounds alternate with the floor: the same check with no step spent on slices (every short name
  // registered in one step).
  const std::string secondText = versioning::SerializeManifest(second);
  bench::Rounds frameCounts, idleFrames, overFloor, worstFrames;
  for (int round = 0; round < 3; ++round) {
    int frames = 0, floorFrames = 0, idle = 0;
    const double worstMs = WorstFrameOfTheCheck(root / ("app" + std::to_string(round)), text, secondText, frames,
                                                versioning::VersionSettings{}.aliasesPerStep, &idle);
    const double floorMs =
        WorstFrameOfTheCheck(root / ("floor" + std::to_string(round)), text, secondText, floorFrames, 0);
    if (worstMs < 0 || floorMs < 0 || idle < 0) return 1;
    frameCounts.push_back(frames);
    idleFrames.push_back(idle);
    overFloor.push_back(frames - floorFrames);
    worstFrames.push_back(worstMs);
  }
  bench::Print("version_check_frames", frameCounts, "frames");
  bench::Print("version_check_100k_idle_frames", idleFrames, "frames");
  bench::Print("version_check_frames_over_floor", overFloor, "frames");
  bench::Print("version_check_worst_frame_ms", worstFrames, "ms");
  bench::Print("version_check_worst_frame_vs_budget", bench::Scaled(worstFrames, 1 / kFrameBudgetMs), "x");
  int frames = 0;

  // The same with short names for every asset (the custom loader's name modes).
  versioning::AssetAliases::AddHook([](const std::string& path) { return fs::path(path).filename().string(); });
  const double aliasedMs = WorstFrameOfTheCheck(root / "aliased", text, secondText, frames);
  versioning::AssetAliases::ClearHooks();
  if (aliasedMs < 0) return 1;
  bench::Print("version_check_aliased_worst_frame_vs_budget", aliasedMs / kFrameBudgetMs, "x");
  return loadedAll ? 0 : 1;
}

namespace {
const bench::GroupRegistration registration{
    "versions", "version data of a 100,000-asset game: manifest load, memory per entry, worst frame of the check",
    &RunVersionsGroup};
}  // namespace
