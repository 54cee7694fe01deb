/*
 * Loads bundle entries as engine objects and keeps one live object per path and resolved type.
 * Both load paths go through Prepare and then Cached; on a miss the synchronous one decodes at
 * once and passes the result to Adopt, while the asynchronous one starts a request. Adopt builds
 * the object and records it in loaded_, sharing textures through AdoptTexture. Unload drops
 * reader_, and a null reader_ is what makes later lookups and loads fail.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/AssetLoadRequest.h"
#include "engine/assets/BundleOpenRequest.h"
#include "engine/assets/EntryDecoder.h"
#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"

namespace engine {

Expected<std::shared_ptr<AssetBundle>> AssetBundle::Open(const std::filesystem::path& file, std::uint64_t offset) {
  auto reader = BundleReader::Open(file, offset);
  if (!reader) return Expected<std::shared_ptr<AssetBundle>>::Failure(reader.error());
  return std::make_shared<AssetBundle>(Key{}, std::make_shared<const BundleReader>(std::move(*reader)));
}

std::shared_ptr<BundleOpenRequest> AssetBundle::OpenAsync(const std::filesystem::path& file, std::uint64_t offset) {
  return BundleOpenRequest::Start(file, offset);
}

// The reader is moved last, after the name, file and offset have been read from it. The members
// must stay declared in this order.
AssetBundle::AssetBundle(Key, std::shared_ptr<const BundleReader> reader)
    : EngineObject(reader->file().filename().string()),
      file_(reader->file()),
      offset_(reader->offset()),
      reader_(std::move(reader)) {}

AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::assetPaths() const {
  std::vector<std::string> paths;
  if (!reader_) return paths;
  for (const auto& entry : reader_->entries()) paths.push_back(entry.path);
  return paths;
}

bool AssetBundle::Contains(std::string_view path) const { return reader_ && reader_->Find(path) != nullptr; }

std::optional<EntryType> AssetBundle::EntryTypeOf(std::string_view path) const {
  const BundleEntry* entry = reader_ ? reader_->Find(path) : nullptr;
  if (entry == nullptr) return std::nullopt;
  return entry->type;
}

// Returns the type the entry really loads as, not the one requested. Callers use it as the cache
// key, so requests that resolve to the same type share one object.
Expected<AssetBundle::Prepared> AssetBundle::Prepare(std::string_view path, AssetType type) const {
  using Result = Expected<Prepared>;
  if (!reader_) return Result::Failure("the bundle " + name() + " is unloaded");
  const BundleEntry* entry = reader_->Find(path);
  if (entry == nullptr) return Result::Failure("no asset " + std::string(path) + " in bundle " + name());
  auto loadType = ResolveLoadType(entry->type, type);
  if (!loadType)
    return Result::Failure(std::string(path) + " is a " + std::string(EntryTypeName(entry->type)) +
                           " entry and cannot be loaded as " + std::string(AssetTypeName(type)));
  return Prepared{entry, *loadType};
}

std::shared_ptr<Asset> AssetBundle::Cached(const std::string& path, AssetType resolved) const {
  auto it = loaded_.find({path, resolved});
  // A destroyed object counts as a miss, so the next load builds a new one and overwrites its
  // slot.
  return it != loaded_.end() && IsAlive(it->second) ? it->second : nullptr;
}

// A sprite is built on the texture of the same path, so pixels are needed only when that texture
// is not live. An atlas asks for them regardless: its texture's path comes with the decoded atlas,
// so the cache cannot be checked here.
bool AssetBundle::NeedsPixels(const std::string& path, AssetType resolved) const {
  if (resolved == AssetType::Texture || resolved == AssetType::Sprite)
    return Cached(path, AssetType::Texture) == nullptr;
  return resolved == AssetType::SpriteAtlas;
}

Expected<std::shared_ptr<Asset>> AssetBundle::LoadAsset(std::string_view path, AssetType type) {
  using Result = Expected<std::shared_ptr<Asset>>;
  Expected<Prepared> prepared = Prepare(path, type);
  if (!prepared) return Result::Failure(prepared.error());
  const BundleEntry& entry = *prepared->entry;
  if (auto cached = Cached(entry.path, prepared->type)) return cached;
  auto decoded = DecodeEntry(*reader_, entry, prepared->type, NeedsPixels(entry.path, prepared->type));
  if (!decoded) return Result::Failure(decoded.error());
  return Adopt(entry.path, std::move(*decoded));
}

std::shared_ptr<AssetLoadRequest> AssetBundle::LoadAssetAsync(std::string_view path, AssetType type) {
  Expected<Prepared> prepared = Prepare(path, type);
  if (!prepared) return AssetLoadRequest::Failed(std::string(path), prepared.error());
  const BundleEntry& entry = *prepared->entry;
  if (auto cached = Cached(entry.path, prepared->type)) return AssetLoadRequest::Finished(entry.path, cached);
  return AssetLoadRequest::Start(shared_from_this(), reader_, entry, prepared->type,
                                 NeedsPixels(entry.path, prepared->type));
}

// Finds or makes the texture for a path. The texture, sprite and atlas cases share it, so a sprite
// and its texture entry use the same Texture object in whichever order they are loaded.
Expected<std::shared_ptr<Texture>> AssetBundle::AdoptTexture(const std::string& path, DecodedEntry& decoded) {
  if (auto cached = std::dynamic_pointer_cast<Texture>(Cached(path, AssetType::Texture))) return cached;
  if (!decoded.pixels) {
    // Decoded on the understanding that the texture was loaded; it was destroyed since.
    const BundleEntry* entry = reader_->Find(path);
    auto redo = entry ? DecodeEntry(*reader_, *entry, AssetType::Texture, true)
                      : Expected<DecodedEntry>::Failure("no asset " + path);
    if (!redo) return Expected<std::shared_ptr<Texture>>::Failure(redo.error());
    decoded.pixels = std::move(redo->pixels);
  }
  auto texture = std::make_shared<Texture>(AssetNameOf(path), path, std::move(*decoded.pixels));
  // Moving from the value leaves the optional engaged, so it is cleared to show that the pixels
  // are gone.
  decoded.pixels.reset();
  loaded_[{path, AssetType::Texture}] = texture;
  return texture;
}

Expected<std::shared_ptr<Asset>> AssetBundle::Adopt(const std::string& path, DecodedEntry decoded) {
  using Result = Expected<std::shared_ptr<Asset>>;
  // Unload may have run between the start of an asynchronous load and this point.
  if (!reader_) return Result::Failure("the bundle " + name() + " was unloaded before " + path + " was loaded");
  const AssetType type = decoded.type;
  if (auto cached = Cached(path, type)) return cached;  // a synchronous load got there first
  std::shared_ptr<Asset> asset;
  switch (type) {
    case AssetType::Texture: {
      auto texture = AdoptTexture(path, decoded);
      if (!texture) return Result::Failure(texture.error());
      // Returned directly, because AdoptTexture has already recorded it in loaded_ under this same
      // key.
      return std::shared_ptr<Asset>(std::move(*texture));
    }
    case AssetType::Sprite: {
      auto texture = AdoptTexture(path, decoded);
      if (!texture) return Result::Failure(texture.error());
      // Covers the full texture: one of 64 by 32 gives {0, 0, 64, 32}.
      const Rect whole{0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
      asset = std::make_shared<Sprite>(AssetNameOf(path), path, *texture, whole, Vector2{0.5f, 0.5f});
      break;
    }
    case AssetType::SpriteAtlas: {
      // Stored under the texture's own path, not the atlas's, so loading that entry as a texture
      // returns the same object. It stays in loaded_ even if creating the atlas fails below.
      auto texture = AdoptTexture(decoded.atlas.texture, decoded);
      if (!texture) return Result::Failure(texture.error());
      auto atlas = SpriteAtlas::Create(AssetNameOf(path), path, decoded.atlas, *texture);
      if (!atlas) return Result::Failure(path + ": " + atlas.error());
      asset = std::move(*atlas);
      break;
    }
    case AssetType::SceneObjectTemplate:
      asset = std::make_shared<SceneObjectTemplate>(AssetNameOf(path), path, std::move(decoded.document));
      break;
    case AssetType::Scene:
      asset = std::make_shared<SceneAsset>(AssetNameOf(path), path, std::move(decoded.document));
      break;
    case AssetType::RawBytes:
    case AssetType::Any:
      asset = std::make_shared<RawBytesAsset>(AssetNameOf(path), path, std::move(decoded.bytes));
      break;
  }
  // Assigns instead of inserting, so a destroyed object left under this key is replaced.
  loaded_[{path, type}] = asset;
  return asset;
}

// Destroy has to run before the map is cleared, since loaded_ is the bundle's only record of its
// objects. For the same reason, Unload(true) after Unload(false) destroys nothing: the map is
// already empty.
void AssetBundle::Unload(bool destroyLoadedObjects) {
  if (destroyLoadedObjects)
    for (auto& [key, asset] : loaded_) asset->Destroy();
  loaded_.clear();
  reader_.reset();
  MarkDestroyed();
}

}  // namespace engine
