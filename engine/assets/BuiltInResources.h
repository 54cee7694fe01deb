#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetType.h"

namespace engine {

class Asset;
class Engine;
class SceneObjectTemplate;
class Sprite;

// The resources packed with the app itself (not in bundles): files under the app package's "Resources"
// folder, addressed by their path without extension. "Prefab/RoleCard" is the scene object template
// Resources/Prefab/RoleCard.template.json, "Texture/RO_lv0" the sprite Resources/Texture/RO_lv0.png
// (the whole image, pivot in the middle). Each is read once and kept for the engine's life; a path that
// is missing, malformed or leaves the folder gives nothing and is logged once. An engine service.
class BuiltInResources {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

  explicit BuiltInResources(Engine& engine);
  static BuiltInResources& Current();

  std::shared_ptr<SceneObjectTemplate> LoadTemplate(std::string_view path);
  std::shared_ptr<Sprite> LoadSprite(std::string_view path);
  // Whichever kind the path names (templates first).
  std::shared_ptr<Asset> Load(std::string_view path);
  // The resource at `path` loaded as `requested` (Any: whichever kind the path names; a picture loads
  // as a sprite or as its texture), or null without a log line when the package has no such file.
  std::shared_ptr<Asset> LoadIfPresent(std::string_view path, AssetType requested);

 private:
  using Reader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::filesystem::path& file)>;
  std::shared_ptr<Asset> Find(std::string_view path, std::string_view extension, const Reader& read);

  Engine& engine_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;  // by path and extension; null: failed
};

}  // namespace engine
