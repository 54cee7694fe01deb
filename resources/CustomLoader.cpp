/*
 * Registers the rule that gives an asset path its shorter load name, and answers requests for
 * sprite atlases while the component is enabled. Initialize() picks the hook by load mode; each
 * hook calls the live component or, once it is gone, works from the filter list both share. Atlas
 * requests run from the subscription through RequestAtlas() to the version manager's loading side.
 */
#include "resources/CustomLoader.h"

#include "engine/assets/SpriteAtlas.h"
#include "resources/Bundle.h"
#include "versioning/manager/AssetAliases.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/loading/SpriteAtlasRequests.h"
#include "versioning/manager/VersionManager.h"

// Filters match as case-sensitive substrings anywhere in the path, file name included. With
// "Prefabs", "Assets/Prefabs/Hero.prefab" gives "Hero.prefab"; an empty filter list matches
// nothing and gives an empty result.
std::string CustomLoader::FilteredFileName(const std::vector<std::string>& filters, const std::string& assetPath) {
  bool matches = false;
  for (const auto& filter : filters) matches = matches || assetPath.find(filter) != std::string::npos;
  if (!matches) return {};
  const size_t slash = assetPath.find_last_of('/');
  return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

// Cuts at the last dot only: "Hero.v2.prefab" becomes "Hero.v2". An empty name from a path that
// matched no filter stays empty.
std::string CustomLoader::WithoutExtension(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string CustomLoader::LoadByName(const std::string& assetPath) const {
  return FilteredFileName(filters, assetPath);
}

std::string CustomLoader::LoadByNameWithoutExtension(const std::string& assetPath) const {
  return WithoutExtension(FilteredFileName(filters, assetPath));
}

void CustomLoader::Initialize() {
  // The hook outlives the component: once it is gone, the filters it last had still apply.
  engine::ObjectRef<CustomLoader> self(this);
  *lastFilters_ = filters;
  switch (loadMode) {
    case LoadMode::LoadByName:
      // The hook holds lastFilters_ by shared pointer, so the list stays alive after the component
      // is destroyed.
      versioning::AssetAliases::AddHook([self, last = lastFilters_](const std::string& path) {
        return self ? self->LoadByName(path) : FilteredFileName(*last, path);
      });
      break;
    case LoadMode::LoadByNameWithoutExtension:
      versioning::AssetAliases::AddHook([self, last = lastFilters_](const std::string& path) {
        return self ? self->LoadByNameWithoutExtension(path) : WithoutExtension(FilteredFileName(*last, path));
      });
      break;
    case LoadMode::LoadByRelativePath:
      versioning::AssetAliases::ClearHooks();
      break;
  }
}

void CustomLoader::OnEnable() {
  engine::ObjectRef<CustomLoader> self(this);
  atlasSubscription_ = versioning::SpriteAtlasRequests::atlasRequested().Subscribe(
      [self](const std::string& tag, versioning::SpriteAtlasRequests::Callback callback) {
        if (CustomLoader* loader = self.get()) loader->RequestAtlas(tag, std::move(callback));
      });
}

void CustomLoader::OnDisable() {
  versioning::SpriteAtlasRequests::atlasRequested().Unsubscribe(atlasSubscription_);
  atlasSubscription_ = 0;
}

// Filters changed since Initialize() are copied here, as the hooks read only this list from now
// on.
void CustomLoader::OnDestroyed() { *lastFilters_ = filters; }

void CustomLoader::RequestAtlas(const std::string& tag,
                                std::function<void(std::shared_ptr<engine::SpriteAtlas>)> callback) {
  // Without a manager the request ends here and the callback is not run.
  if (!versioning::VersionManager::HasCurrent()) return;
  auto& loading = versioning::AssetLoading::Of(versioning::VersionManager::Current());
  // The atlas keeps this reference for the rest of the run.
  auto loadable = loading.LoadAssetAsync(tag, engine::AssetType::SpriteAtlas);
  if (!loadable) return;  // unknown tag: the version manager wrote its error line
  loadable->AddCompletedHandler([callback = std::move(callback)](versioning::AssetLoadable& done) {
    if (callback) callback(done.Get<engine::SpriteAtlas>());
  });
}
