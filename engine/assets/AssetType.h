#pragma once

#include <optional>
#include <string_view>

#include "engine/bundle/BundleFormat.h"

namespace engine {

// The type handle of a load: what kind of engine object the caller wants. `Any` is the base
// object type: the entry is loaded as its own kind.
enum class AssetType {
  Any,
  RawBytes,
  Texture,
  Sprite,
  SpriteAtlas,
  SceneObjectTemplate,
  Scene,
};

std::string_view AssetTypeName(AssetType type);
std::optional<AssetType> AssetTypeFromName(std::string_view name);

// The kind of object an entry of `entryType` yields when loaded as `requested`, or nothing
// when the entry cannot be loaded as that type. A texture entry loads as a texture or as a
// sprite covering the whole texture; every other entry only as its own kind.
std::optional<AssetType> ResolveLoadType(EntryType entryType, AssetType requested);

}  // namespace engine
