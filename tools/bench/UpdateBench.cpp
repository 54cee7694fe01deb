// Group "update": what flushing each downloaded file and its folder to storage costs a content
// update (the same files fetched from a development server on 127.0.0.1 with and without the
// flushes, side by side in the same rounds), and what Hash verify mode costs a frame. A downloaded 64 MiB bundle that the bundle
// file check does not trust yet (as after a crash of the trust store): the longest pump step while
// the content is sized, and the location lookup that a bundle load makes in its frame, against
// hashing the file once (what a frame paid when the check ran on the main thread).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/FileBytes.h"
#include "tools/bench/BenchGroup.h"
#include "tools/devserver/DevServer.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kBundleBytes = 64LL << 20;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The package names one build whose manifest names one bundle; the bundle lies in the download
// folder (not trusted: no trust store yet).
versioning::ManifestBundle WriteContent(const fs::path& root) {
  std::string bytes(static_cast<std::size_t>(kBundleBytes), '\0');
  std::mt19937_64 random(64);
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const std::uint64_t word = random();
    std::copy_n(reinterpret_cast<const char*>(&word), 8, bytes.data() + i);
  }
  versioning::ManifestBundle bundle;
  bundle.name = "table";
  bundle.hash = versioning::HashText(bytes);
  bundle.size = kBundleBytes;
  std::ofstream(root / "DLC" / bundle.NameWithHash(), std::ios::binary) << bytes;

  versioning::Manifest manifest;
  manifest.name = "base";
  manifest.version = "2.0.0";
  manifest.bundles.push_back(bundle);
  const std::string manifestText = versioning::SerializeManifest(manifest);
  versioning::BuildVersion build{"base", "", static_cast<std::int64_t>(manifestText.size()),
                                 versioning::HashText(manifestText)};
  build.file = "base_" + build.hash + ".json";
  versioning::VersionList list;
  list.timestamp = 1;
  list.data.push_back(build);
  if (!engine::WriteFileAtomically(root / "package" / build.file, manifestText) ||
      !engine::WriteFileAtomically(root / "package" / "versions.json", versioning::SerializeVersionList(list)))
    return {};
  return bundle;
}

// An update's worth of bundles: 24 files of 2 MiB.
constexpr int kUpdateFiles = 24;
constexpr std::size_t kUpdateFileBytes = 2u << 20;
constexpr int kFlushRounds = 3;

// Milliseconds the download manager takes for the files (each verified by hash and moved into
// place, flushed or not); negative when one failed.
double DownloadUpdate(const std::string& baseUrl, const std::vector<std::string>& hashes, const fs::path& out,
                      bool flush) {
  fs::remove_all(out);
  const auto start = std::chrono::steady_clock::now();
  versioning::DownloadManager manager(versioning::DownloadSettings{.syncBeforeMove = flush});
  std::vector<std::shared_ptr<versioning::Download>> downloads;
  for (int i = 0; i < kUpdateFiles; ++i) {
    versioning::DownloadInfo info;
    info.url = baseUrl + "bundle" + std::to_string(i) + ".bundle";
    info.savePath = (out / ("bundle" + std::to_string(i) + ".bundle")).string();
    info.size = static_cast<int64_t>(kUpdateFileBytes);
    info.hash = hashes[static_cast<std::size_t>(i)];
    downloads.push_back(manager.DownloadAsync(info));
  }
  while (manager.isDownloading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
  for (const auto& download : downloads)
    if (download->status() != versioning::DownloadStatus::Success) return -1;
  return ms;
}

bool MeasureFlushCost(const fs::path& root) {
  const fs::path content = root / "served";
  fs::create_directories(content);
  std::vector<std::string> hashes;
  std::mt19937_64 random(7);
  for (int i = 0; i < kUpdateFiles; ++i) {
    std::string bytes(kUpdateFileBytes, '\0');
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      const std::uint64_t word = random();
      std::copy_n(reinterpret_cast<const char*>(&word), 8, bytes.data() + at);
    }
    std::ofstream(content / ("bundle" + std::to_string(i) + ".bundle"), std::ios::binary) << bytes;
    hashes.push_back(versioning::HashText(bytes));
  }
  devserver::DevServer server(devserver::DevServerSettings{.contentDir = content});
  if (!server.Start()) return false;
  bench::Rounds plain, flushed;
  for (int round = 0; round < kFlushRounds; ++round) {
    plain.push_back(DownloadUpdate(server.ContentUrl(), hashes, root / "received", false));
    flushed.push_back(DownloadUpdate(server.ContentUrl(), hashes, root / "received", true));
    if (plain.back() < 0 || flushed.back() < 0) return false;
  }
  server.Stop();
  bench::Print("update_48mib_no_flush_ms", plain, "ms");
  bench::Print("update_48mib_flushed_ms", flushed, "ms");
  bench::Print("update_flushed_vs_no_flush", bench::Ratio(flushed, plain), "x");
  return true;
}

int RunUpdateGroup() {
  const fs::path root = fs::temp_directory_path() / ("vesper-bench-update-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "DLC");
  fs::create_directories(root / "package");
  struct Cleanup {
    fs::path root;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } cleanup{root};
  if (!MeasureFlushCost(root)) return 1;
  const versioning::ManifestBundle bundle = WriteContent(root);
  if (bundle.size != kBundleBytes) return 1;

  versioning::VersionSettings settings;
  settings.packageDir = root / "package";
  settings.downloadDir = root / "DLC";
  settings.readManifestsOnWorker = false;
  versioning::VersionManager versions(settings);
  if (!versions.LoadLocalVersionData()) return 1;
  versions.set_verifyMode(versioning::VerifyMode::Hash);

  const auto hashStart = std::chrono::steady_clock::now();
  if (!versioning::HashFile(root / "DLC" / bundle.NameWithHash())) return 1;
  const double hashMs = Milliseconds(std::chrono::steady_clock::now() - hashStart);

  const auto lookupStart = std::chrono::steady_clock::now();
  const std::string location = versions.GetBundleLocation(bundle);
  const double lookupMs = Milliseconds(std::chrono::steady_clock::now() - lookupStart);

  double longestStepMs = 0;
  auto step = [&](auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    longestStepMs = std::max(longestStepMs, Milliseconds(std::chrono::steady_clock::now() - start));
  };
  std::shared_ptr<versioning::GetDownloadSize> sizing;
  step([&] { sizing = versions.GetDownloadSizeAsync(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!sizing->isDone() && std::chrono::steady_clock::now() < deadline) {
    step([&] { versions.UpdateOperations({}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!sizing->isDone() || sizing->downloadSize() != 0 || location != (root / "DLC" / bundle.NameWithHash()).string())
    return 1;

  bench::Print("hash_mode_hash_64mib_ms", hashMs, "ms");
  bench::Print("hash_mode_location_lookup_ms", lookupMs, "ms");
  bench::Print("hash_mode_sizing_longest_step_ms", longestStepMs, "ms");
  bench::Print("hash_mode_sizing_longest_step_vs_hashing", longestStepMs / hashMs, "x");
  return 0;
}

const bench::GroupRegistration registration{
    "update",
    "cost of flushing downloads to storage; Hash verify mode: frame cost of sizing and locating an untrusted 64 MiB "
    "download",
    &RunUpdateGroup};

}  // namespace
