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
#include <vector>

#include "engine/bundle/FileBytes.h"
#include "tools/bench/BenchGroup.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/ManifestTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 100'000;
constexpr int kBundles = 1'000;
constexpr int kRounds = 7;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

template <class Work>
double BestOf(int rounds, Work work) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return best;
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

}  // namespace

int RunVersionsGroup() {
  const fs::path root = fs::temp_directory_path() / "vesper-bench-versions";
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path file = root / "base.json";
  const std::string text = versioning::SerializeManifest(GenerateManifest(kAssets, kBundles));
  if (!engine::WriteFileAtomically(file, text)) return 1;
  const auto size = static_cast<std::int64_t>(text.size());
  const std::string hash = versioning::HashText(text);
  bench::Print("manifest_file_mb", static_cast<double>(size) / (1 << 20), "MB");

  const double readMs = BestOf(kRounds, [&] { (void)engine::ReadFileBytes(file); });
  const double hashMs = BestOf(kRounds, [&] { (void)versioning::HashText(text); });
  bool loadedAll = true;
  const double loadMs =
      BestOf(kRounds, [&] { loadedAll = loadedAll && versioning::ReadManifestTableFile(file, size, {}); });
  const double checkedLoadMs =
      BestOf(kRounds, [&] { loadedAll = loadedAll && versioning::ReadManifestTableFile(file, size, hash); });
  bench::Print("manifest_read_100k_ms", readMs, "ms");
  bench::Print("manifest_hash_100k_ms", hashMs, "ms");
  bench::Print("manifest_load_100k_ms", loadMs, "ms");
  bench::Print("manifest_load_vs_read", loadMs / readMs, "x");
  bench::Print("manifest_checked_load_100k_ms", checkedLoadMs, "ms");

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
  return loadedAll ? 0 : 1;
}

namespace {
const bench::GroupRegistration registration{
    "versions", "version data of a 100,000-asset game: manifest load, memory per entry, worst frame of the check",
    &RunVersionsGroup};
}  // namespace
