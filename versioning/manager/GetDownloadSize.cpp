#include "versioning/manager/GetDownloadSize.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/assets/AssetWorkers.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/download/DownloadTransfer.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/SafeName.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;

namespace versioning {

void GetDownloadSize::OnStart() { OnUpdate(); }

void GetDownloadSize::OnUpdate() {
  if (checks_) {
    if (!checks_->done.load(std::memory_order_acquire)) return;
    for (std::size_t i = 0; i < checks_->files.size(); ++i)
      if (!checks_->valid[i]) Add(std::move(checks_->files[i]));
    checks_.reset();
    Conclude();
    return;
  }
  if (!manager_.manifestsLoading()) Size();
}

void GetDownloadSize::Add(DownloadInfo info) {
  // Not present and valid: whatever lies under its name is fetched again. The partial file of an
  // interrupted download is resumed with a range request, so only the bytes it still lacks count.
  // A temporary file of full length is unverified and may be fetched again whole: it counts fully.
  std::error_code ec;
  const auto partial = fs::file_size(DownloadTransfer::TempPathOf(info.savePath), ec);
  int64_t remaining = info.size;
  if (!ec && info.size > 0 && partial > 0 && partial < static_cast<std::uintmax_t>(info.size))
    remaining = info.size - static_cast<int64_t>(partial);
  if (__builtin_add_overflow(downloadSize_, remaining, &downloadSize_)) overflow_ = true;
  files_.push_back(std::move(info));
}

void GetDownloadSize::Conclude() {
  if (overflow_) {
    files_.clear();
    downloadSize_ = 0;
    Finish("the bundle sizes of the manifests add up to more than a 64-bit count");
    return;
  }
  Finish();
}

std::vector<const ManifestBundle*> GetDownloadSize::WantedBundles() const {
  std::vector<const ManifestBundle*> wanted;
  for (const auto& [name, loaded] : manager_.manifests()) {
    const ManifestTable& manifest = loaded.manifest;
    const auto& bundles = manifest.bundles();
    if (assetNames_.empty()) {
      for (const auto& bundle : bundles) wanted.push_back(&bundle);
      continue;
    }
    std::vector<std::size_t> assets;  // found through the index, taken in manifest order
    for (const auto& name : assetNames_)
      if (auto found = manifest.Find(name)) assets.push_back(*found);
    std::sort(assets.begin(), assets.end());
    assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
    for (std::size_t index : assets) {
      const ManifestTable::Asset asset = manifest.asset(index);
      wanted.push_back(&bundles[static_cast<size_t>(asset.bundle)]);
      for (int32_t dep : asset.deps) wanted.push_back(&bundles[static_cast<size_t>(dep)]);
    }
  }
  return wanted;
}

DownloadInfo GetDownloadSize::DownloadOf(const ManifestBundle& bundle, const std::string& file) const {
  DownloadInfo info;
  info.bundle = bundle.name;
  info.url = manager_.GetDownloadURL(file);
  info.savePath = manager_.GetDownloadDataPath(file).string();
  info.size = bundle.size;
  info.hash = bundle.hash;  // bundles are always verified by hash
  return info;
}

void GetDownloadSize::Size() {
  files_.clear();
  downloadSize_ = 0;
  overflow_ = false;
  std::vector<DownloadInfo> unchecked;
  std::unordered_set<std::string> seen;
  for (const ManifestBundle* bundle : WantedBundles()) {
    const std::string file = bundle->NameWithHash();
    if (!seen.insert(file).second) continue;
    if (!IsSafeName(file)) continue;  // the manifest reader rejects these already
    const auto presence = manager_.DownloadPresence(file, bundle->size, bundle->hash);
    if (presence == VersionManager::Presence::Present) continue;
    if (presence == VersionManager::Presence::Absent && FileMatches(manager_.GetPackagePath(file), bundle->size, {}))
      continue;
    if (presence == VersionManager::Presence::Unchecked)
      unchecked.push_back(DownloadOf(*bundle, file));
    else
      Add(DownloadOf(*bundle, file));
  }
  if (unchecked.empty()) {
    Conclude();
    return;
  }
  CheckOnWorkers(std::move(unchecked));
}

void GetDownloadSize::CheckOnWorkers(std::vector<DownloadInfo> unchecked) {
  // Hashing downloaded files takes long for large bundles: the asset workers do it, and the
  // sizing ends in the frame that finds them done.
  checks_ = std::make_shared<Checks>();
  checks_->files = std::move(unchecked);
  checks_->valid.assign(checks_->files.size(), false);
  engine::AssetWorkers::Shared().Submit([checks = checks_, fileChecks = manager_.fileChecks()] {
    for (std::size_t i = 0; i < checks->files.size(); ++i) {
      const DownloadInfo& info = checks->files[i];
      checks->valid[i] = fileChecks->Verify(info.savePath, info.size, info.hash).ok();
    }
    checks->done.store(true, std::memory_order_release);
  });
}

std::shared_ptr<DownloadFiles> GetDownloadSize::DownloadAsync() { return manager_.DownloadAsync(files_); }

}  // namespace versioning
