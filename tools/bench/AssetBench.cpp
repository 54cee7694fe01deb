// Group "assets": loading 1,000 assets of 16 KiB spread over 100 bundles through the asset
// facade, synchronously and asynchronously, next to reading the same bytes straight from the
// bundle files (one descriptor per file, one read per asset), in the same run.
//
// Each load round starts like a launch: a new version manager, every bundle opened again.
// Bundle files are checked against their content hash once and then trusted while unchanged
// (kept across runs), so the "first" figures, taken with nothing trusted yet, include hashing
// every bundle: the cost of the first load after an install or a download.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/RawBytesAsset.h"
#include "engine/bundle/BundleReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/AssetMgr.h"
#include "resources/Bundle.h"
#include "resources/Updater.h"
#include "tools/bench/BenchGroup.h"
#include "tools/pack/ContentPacker.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBundleCount = 100;
constexpr int kAssetsPerBundle = 10;
constexpr size_t kAssetBytes = 16 * 1024;
constexpr int kRounds = 15;  // each side runs this often, side by side; figures are medians over the rounds

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Content {
  fs::path android;  // the packed content: versions.json, the manifest, the bundles
  std::vector<std::string> paths;
  struct BundleFile {
    fs::path file;
    std::uint64_t base = 0;
    std::vector<engine::BundleEntry> entries;
  };
  std::vector<BundleFile> bundles;
};

bool MakeContent(const fs::path& root, Content& content) {
  const fs::path assets = root / "assets";
  std::string description = R"({"bundles": [)";
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  std::string bytes(kAssetBytes, '\0');
  for (int b = 0; b < kBundleCount; ++b) {
    const std::string folder = "Assets/Bench/B" + std::to_string(b);
    fs::create_directories(assets / folder);
    for (int a = 0; a < kAssetsPerBundle; ++a) {
      for (auto& c : bytes) {  // xorshift64: not compressible
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x);
      }
      const std::string path = folder + "/asset" + std::to_string(a) + ".bytes";
      std::ofstream(assets / path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      content.paths.push_back(path);
    }
    description +=
        (b ? "," : "") + std::string(R"({"name": "b)") + std::to_string(b) + R"(", "folders": [")" + folder + R"("]})";
  }
  description += "]}";
  std::ofstream(root / "builds.json") << description;
  std::ostringstream log;
  auto packed = pack::PackContent({assets, root / "builds.json", root / "out", std::nullopt, 1000}, log);
  if (!packed) {
    std::fprintf(stderr, "assets: packing failed: %s\n", packed.error().c_str());
    return false;
  }
  content.android = packed->platformDir;
  for (const auto& bundle : packed->manifests.at(0).bundles) {
    const fs::path file = content.android / bundle.NameWithHash();
    auto reader = engine::BundleReader::Open(file, bundle.offset);
    if (!reader) return false;
    content.bundles.push_back({file, bundle.offset, reader->entries()});
  }
  return true;
}

// The same bytes, read with one descriptor per bundle file and one read per asset; negative
// when a read fell short.
double ReadRaw(const Content& content) {
  const auto start = Clock::now();
  std::vector<std::vector<std::uint8_t>> kept;
  kept.reserve(content.paths.size());
  for (const auto& bundle : content.bundles) {
    const int fd = ::open(bundle.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    for (const auto& entry : bundle.entries) {
      std::vector<std::uint8_t> data(entry.size);
      const auto got = ::pread(fd, data.data(), data.size(), static_cast<off_t>(bundle.base + entry.offset));
      if (got != static_cast<ssize_t>(entry.size)) {
        ::close(fd);
        return -1;
      }
      kept.push_back(std::move(data));
    }
    ::close(fd);
  }
  return Seconds(Clock::now() - start);
}

// An engine whose Updater pumps a new version manager over the packed content.
struct LoadingRun {
  std::unique_ptr<versioning::VersionManager> versions;
  std::unique_ptr<engine::Engine> engine;

  LoadingRun(const fs::path& root, const Content& content) {
    versioning::VersionSettings settings;
    settings.packageDir = content.android;
    settings.downloadDir = root / "dlc";
    settings.temporaryDir = root / "cache";
    versions = std::make_unique<versioning::VersionManager>(settings);
    versions->SetLogSink([](versioning::VersionManager::LogLevel, const std::string&) {});
    engine = std::make_unique<engine::Engine>();
    engine->log().SetDefaultHandler(nullptr);
    versions->LoadLocalVersionData();
    engine->scenes().activeScene().CreateObject("Updater").AddComponent<Updater>();
    versions->SetLogSink([](versioning::VersionManager::LogLevel, const std::string&) {});
    engine->Step();
  }
  ~LoadingRun() {
    engine.reset();  // the Updater first: it clears the manager's loads
    versions.reset();
  }
};

bool AllLoaded(const std::vector<std::shared_ptr<engine::Asset>>& loaded) {
  return std::all_of(loaded.begin(), loaded.end(), [](const auto& asset) {
    auto raw = std::dynamic_pointer_cast<engine::RawBytesAsset>(asset);
    return engine::IsAlive(raw) && raw->bytes().size() == kAssetBytes;
  });
}

double LoadSync(const fs::path& root, const Content& content) {
  LoadingRun run(root, content);
  std::vector<std::shared_ptr<engine::Asset>> loaded;
  loaded.reserve(content.paths.size());
  const auto start = Clock::now();
  for (const auto& path : content.paths) loaded.push_back(AssetMgr::Load(path));
  const double seconds = Seconds(Clock::now() - start);
  return AllLoaded(loaded) ? seconds : -1;
}

double LoadAsync(const fs::path& root, const Content& content) {
  LoadingRun run(root, content);
  std::vector<AssetLoadTask> tasks;
  tasks.reserve(content.paths.size());
  const auto start = Clock::now();
  for (const auto& path : content.paths) tasks.push_back(AssetMgr::LoadAsync(path));
  const auto limit = start + std::chrono::seconds(60);
  while (!std::all_of(tasks.begin(), tasks.end(), [](const auto& task) { return task.IsDone(); })) {
    if (Clock::now() > limit) return -1;
    run.engine->Step();
  }
  const double seconds = Seconds(Clock::now() - start);
  std::vector<std::shared_ptr<engine::Asset>> loaded;
  for (const auto& task : tasks) loaded.push_back(task.result());
  return AllLoaded(loaded) ? seconds : -1;
}

int RunAssetGroup() {
  const fs::path root = fs::temp_directory_path() / ("vesper-bench-assets-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  Content content;
  int status = 0;
  if (!MakeContent(root, content)) status = 1;
  // First loads: nothing is trusted yet.
  const fs::path trust = root / "cache" / "verified-bundles.json";
  fs::remove(trust);
  const double firstSync = status == 0 ? LoadSync(root, content) : -1;
  fs::remove(trust);
  const double firstAsync = status == 0 ? LoadAsync(root, content) : -1;
  if (firstSync < 0 || firstAsync < 0) status = 1;
  bench::Rounds raw, sync, async;
  for (int round = 0; status == 0 && round < kRounds; ++round) {
    raw.push_back(ReadRaw(content));
    sync.push_back(LoadSync(root, content));
    async.push_back(LoadAsync(root, content));
    if (raw.back() < 0 || sync.back() < 0 || async.back() < 0) status = 1;
  }
  if (status == 0) {
    const double rawMedian = bench::Median(raw);
    bench::Print("asset_raw_read_ms", bench::Scaled(raw, 1000), "ms");
    bench::Print("asset_sync_ms", bench::Scaled(sync, 1000), "ms");
    bench::Print("asset_async_ms", bench::Scaled(async, 1000), "ms");
    bench::Print("asset_sync_vs_raw", bench::Ratio(sync, raw), "x");
    bench::Print("asset_async_vs_raw", bench::Ratio(async, raw), "x");
    bench::Print("asset_sync_first_ms", firstSync * 1000, "ms");
    bench::Print("asset_async_first_ms", firstAsync * 1000, "ms");
    bench::Print("asset_sync_first_vs_raw", firstSync / rawMedian, "x");
    bench::Print("asset_async_first_vs_raw", firstAsync / rawMedian, "x");
  } else {
    std::fprintf(stderr, "assets: a load or read failed\n");
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  bench::Print("asset_peak_rss_mb", static_cast<double>(usage.ru_maxrss) / 1024.0, "MB");
  fs::remove_all(root);
  return status;
}

bench::GroupRegistration registration{
    "assets", "1,000 assets in 100 bundles: sync and async loads vs reading the same bytes from the files",
    &RunAssetGroup};

}  // namespace
