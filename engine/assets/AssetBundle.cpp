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

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::filesystem::path& file, std::uint64_t offset,
                                               std::string* error) {
  auto reader = BundleReader::Open(file, offset);
  if (!reader) {
    if (error) *error = reader.error();
    return nullptr;
  }
  return std::make_shared<AssetBundle>(Key{}, std::make_shared<const BundleReader>(std::move(*reader)));
}

std::shared_ptr<BundleOpenRequest> AssetBundle::OpenAsync(const std::filesystem::path& file, std::uint64_t offset) {
  return BundleOpenRequest::Start(file, offset);
}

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

const BundleEntry* AssetBundle::Prepare(std::string_view path, AssetType type, AssetType& resolved,
                                        std::string& error) const {
  if (!reader_) {
    error = "the bundle " + name() + " is unloaded";
    return nullptr;
  }
  const BundleEntry* entry = reader_->Find(path);
  if (entry == nullptr) {
    error = "no asset " + std::string(path) + " in bundle " + name();
    return nullptr;
  }
  auto loadType = ResolveLoadType(entry->type, type);
  if (!loadType) {
    error = std::string(path) + " is a " + std::string(EntryTypeName(entry->type)) + " entry and cannot be loaded as " +
            std::string(AssetTypeName(type));
    return nullptr;
  }
  resolved = *loadType;
  return entry;
}

std::shared_ptr<Asset> AssetBundle::Cached(const std::string& path, AssetType resolved) const {
  auto it = loaded_.find({path, resolved});
  return it != loaded_.end() && IsAlive(it->second) ? it->second : nullptr;
}

bool AssetBundle::NeedsPixels(const std::string& path, AssetType resolved) const {
  if (resolved == AssetType::Texture || resolved == AssetType::Sprite)
    return Cached(path, AssetType::Texture) == nullptr;
  return resolved == AssetType::SpriteAtlas;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view path, AssetType type, std::string* error) {
  std::string problem;
  AssetType resolved = AssetType::Any;
  const BundleEntry* entry = Prepare(path, type, resolved, problem);
  std::shared_ptr<Asset> asset;
  if (entry != nullptr) {
    asset = Cached(entry->path, resolved);
    if (!asset) {
      auto decoded = DecodeEntry(*reader_, *entry, resolved, NeedsPixels(entry->path, resolved));
      if (decoded)
        asset = Adopt(entry->path, std::move(*decoded), problem);
      else
        problem = decoded.error();
    }
  }
  if (error) *error = asset ? std::string() : problem;
  return asset;
}

std::shared_ptr<AssetLoadRequest> AssetBundle::LoadAssetAsync(std::string_view path, AssetType type) {
  std::string problem;
  AssetType resolved = AssetType::Any;
  const BundleEntry* entry = Prepare(path, type, resolved, problem);
  if (entry == nullptr) return AssetLoadRequest::Failed(std::string(path), problem);
  if (auto cached = Cached(entry->path, resolved)) return AssetLoadRequest::Finished(entry->path, cached);
  return AssetLoadRequest::Start(shared_from_this(), reader_, *entry, resolved, NeedsPixels(entry->path, resolved));
}

std::shared_ptr<Texture> AssetBundle::AdoptTexture(const std::string& path, DecodedEntry& decoded, std::string& error) {
  if (auto cached = std::dynamic_pointer_cast<Texture>(Cached(path, AssetType::Texture))) return cached;
  if (!decoded.pixels) {
    // Decoded on the understanding that the texture was loaded; it was destroyed since.
    std::string ignored;
    const BundleEntry* entry = reader_->Find(path);
    auto redo = entry ? DecodeEntry(*reader_, *entry, AssetType::Texture, true)
                      : Expected<DecodedEntry>::Failure("no asset " + path);
    if (!redo) {
      error = redo.error();
      return nullptr;
    }
    decoded.pixels = std::move(redo->pixels);
  }
  auto texture = std::make_shared<Texture>(AssetNameOf(path), path, std::move(*decoded.pixels));
  decoded.pixels.reset();
  loaded_[{path, AssetType::Texture}] = texture;
  return texture;
}

std::shared_ptr<Asset> AssetBundle::Adopt(const std::string& path, DecodedEntry decoded, std::string& error) {
  if (!reader_) {
    error = "the bundle " + name() + " was unloaded before " + path + " was loaded";
    return nullptr;
  }
  const AssetType type = decoded.type;
  if (auto cached = Cached(path, type)) return cached;  // a synchronous load got there first
  std::shared_ptr<Asset> asset;
  switch (type) {
    case AssetType::Texture:
      return AdoptTexture(path, decoded, error);
    case AssetType::Sprite: {
      auto texture = AdoptTexture(path, decoded, error);
      if (!texture) return nullptr;
      const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
      asset = std::make_shared<Sprite>(AssetNameOf(path), path, texture, whole, Vector2{0.5f, 0.5f});
      break;
    }
    case AssetType::SpriteAtlas: {
      auto texture = AdoptTexture(decoded.atlas.texture, decoded, error);
      if (!texture) return nullptr;
      auto atlas = SpriteAtlas::Create(AssetNameOf(path), path, decoded.atlas, texture);
      if (!atlas) {
        error = path + ": " + atlas.error();
        return nullptr;
      }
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
  loaded_[{path, type}] = asset;
  return asset;
}

void AssetBundle::Unload(bool destroyLoadedObjects) {
  if (destroyLoadedObjects)
    for (auto& [key, asset] : loaded_) asset->Destroy();
  loaded_.clear();
  reader_.reset();
  MarkDestroyed();
}

}  // namespace engine
