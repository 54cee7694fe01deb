#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Component.h"
#include "engine/core/FieldValue.h"
#include "versioning/loading/LoadMode.h"

using LoadMode = versioning::LoadMode;

template <>
struct engine::EnumNames<LoadMode> {
  static constexpr std::pair<const char*, LoadMode> values[] = {
      {"LoadByName", LoadMode::LoadByName},
      {"LoadByNameWithoutExtension", LoadMode::LoadByNameWithoutExtension},
      {"LoadByRelativePath", LoadMode::LoadByRelativePath},
  };
};

// Configures how assets may be named when they are loaded. In the two name modes every asset
// whose path contains one of the folder words in `filters` also becomes loadable by its bare
// file name, with or without extension (through the version manager's alias hook, which stays
// installed after this component is gone). While enabled, it answers the engine's requests for
// sprite atlases that are not loaded yet by loading them through the version manager.
class CustomLoader : public engine::Component {
 public:
  static void Describe(auto& type) {
    type.Field("filters", &CustomLoader::filters).Field("loadMode", &CustomLoader::loadMode);
  }

  std::vector<std::string> filters = {"Scenes", "Prefabs", "Textures", "Atlas"};
  LoadMode loadMode = LoadMode::LoadByRelativePath;

  // Installs the naming mode: adds this component's hook in a name mode (again on every call),
  // clears every hook in LoadByRelativePath.
  void Initialize();

  void OnCreate() override { Initialize(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  std::string LoadByName(const std::string& assetPath) const;
  std::string LoadByNameWithoutExtension(const std::string& assetPath) const;
  void RequestAtlas(const std::string& tag, std::function<void(std::shared_ptr<engine::SpriteAtlas>)> callback);
  // The file-name part of `assetPath` when it lies under one of the filters, else empty.
  static std::string FilteredFileName(const std::vector<std::string>& filters, const std::string& assetPath);
  static std::string WithoutExtension(const std::string& fileName);

  int atlasSubscription_ = 0;
  // The filters the hooks use once this component is gone: its last ones.
  std::shared_ptr<std::vector<std::string>> lastFilters_ = std::make_shared<std::vector<std::string>>();
};
