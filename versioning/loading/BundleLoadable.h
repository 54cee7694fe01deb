#pragma once

#include <memory>

#include "engine/assets/AssetBundle.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/loading/Loadable.h"

namespace versioning {

// A loadable that stands for one bundle of the version data: what the dependency loader and
// the asset loadables need of a bundle, whichever variant loads it.
class BundleLoadable : public Loadable {
 public:
  // The bundle record this loadable stands for.
  virtual const ManifestBundle& info() const = 0;
  // The loaded engine bundle; empty until loaded, on failure and after unloading.
  virtual const std::shared_ptr<engine::AssetBundle>& assetBundle() const = 0;

 protected:
  using Loadable::Loadable;
};

}  // namespace versioning
