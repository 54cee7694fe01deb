#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/loading/BundleLoadable.h"

namespace versioning {

// Loads a bundle record and returns its loadable with one more reference; may throw (an empty
// record, a bundle that may not be fetched), the message being the error.
using BundleLoader = std::function<std::shared_ptr<BundleLoadable>(const ManifestBundle& bundle)>;

// The dependency loader: the bundles an asset needs, its own bundle first, then the bundles it
// depends on. Each is loaded once (one reference) and released once.
class Dependencies {
 public:
  Dependencies() = default;
  Dependencies(const Dependencies&) = delete;
  Dependencies& operator=(const Dependencies&) = delete;
  ~Dependencies();

  // `bundles` holds the asset's own bundle first.
  void Load(const std::vector<ManifestBundle>& bundles, const BundleLoader& loader);
  void Release();

  bool isDone() const;
  float progress() const;
  // The first error among the bundles (or of the loader); empty while none failed.
  std::string error() const;
  // Finishes every bundle now (synchronous loads).
  void WaitForCompletion();
  // The engine bundle of the asset's own bundle; empty until it is loaded.
  std::shared_ptr<engine::AssetBundle> assetBundle() const;

 private:
  std::vector<std::shared_ptr<BundleLoadable>> bundles_;
  std::string loadError_;
  bool loaded_ = false;
};

}  // namespace versioning
