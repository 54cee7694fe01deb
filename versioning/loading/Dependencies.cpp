/*
 * Holds one reference on each bundle an asset needs and reports on them as a set. Load asks the
 * loader for them in order and stops at the first failure; Release gives the references back and
 * makes another Load possible.
 */
#include "versioning/loading/Dependencies.h"

#include <exception>

namespace versioning {

Dependencies::~Dependencies() = default;

void Dependencies::Load(const std::vector<ManifestBundle>& bundles, const BundleLoader& loader) {
  if (loaded_) return;
  // Set before the loader runs, so a failed attempt is not repeated until Release clears the flag.
  loaded_ = true;
  if (!loader) {
    loadError_ = "no bundle loader is installed";
    return;
  }
  for (const auto& record : bundles) {
    try {
      auto bundle = loader(record);
      if (!bundle) {
        loadError_ = "bundle " + record.name + " could not be loaded";
        // Bundles obtained before the failure stay in the list, so Release still returns their
        // references.
        break;
      }
      bundles_.push_back(std::move(bundle));
    } catch (const std::exception& failure) {
      loadError_ = failure.what();
      break;
    }
  }
}

void Dependencies::Release() {
  // Emptied first, so code reached from a bundle's Release finds no bundles here.
  auto bundles = std::move(bundles_);
  bundles_.clear();
  for (auto& bundle : bundles) bundle->Release();
  loaded_ = false;
  loadError_.clear();
}

bool Dependencies::isDone() const {
  if (!loadError_.empty()) return true;
  for (const auto& bundle : bundles_)
    if (!bundle->isDone()) return false;
  return true;
}

float Dependencies::progress() const {
  if (bundles_.empty()) return 1;
  float sum = 0;
  for (const auto& bundle : bundles_) sum += bundle->progress();
  // Two bundles at 1 and 0.5 give 0.75.
  return sum / static_cast<float>(bundles_.size());
}

std::string Dependencies::error() const {
  if (!loadError_.empty()) return loadError_;
  for (const auto& bundle : bundles_)
    if (bundle->isDone() && !bundle->error().empty()) return bundle->error();
  return {};
}

void Dependencies::WaitForCompletion() {
  for (const auto& bundle : bundles_) bundle->WaitForCompletion();
}

std::shared_ptr<engine::AssetBundle> Dependencies::assetBundle() const {
  if (bundles_.empty()) return nullptr;
  return bundles_.front()->assetBundle();
}

}  // namespace versioning
