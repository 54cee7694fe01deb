#pragma once

#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/EngineObject.h"

namespace engine {

// Base of the engine objects that asset bundles yield. Assets are shared (std::shared_ptr):
// whoever holds one keeps it alive. Destroying an asset frees its content at once and makes it
// count as empty everywhere (IsDestroyed, ObjectRef), even for holders that still point at it.
class Asset : public EngineObject {
 public:
  Asset(std::string name, std::string path, AssetType type)
      : EngineObject(std::move(name)), path_(std::move(path)), type_(type) {}

  // The entry path inside its bundle.
  const std::string& path() const { return path_; }
  AssetType type() const { return type_; }

  void Destroy();

 protected:
  // Frees the content; called once, by Destroy.
  virtual void ReleaseContent() {}

 private:
  std::string path_;
  AssetType type_;
};

// Whether `asset` is present: not empty and not destroyed.
inline bool IsAlive(const Asset* asset) { return asset != nullptr && !asset->IsDestroyed(); }
template <class T>
bool IsAlive(const std::shared_ptr<T>& asset) {
  return IsAlive(static_cast<const Asset*>(asset.get()));
}

}  // namespace engine
