/*
 * Maps asset types to and from their names and decides what a bundle entry may be loaded as. Both
 * name lookups scan one table, so a new type needs a row there to be found in either direction.
 * ResolveLoadType first turns the entry's type into its natural asset type, then compares the
 * request with it.
 */
#include "engine/assets/AssetType.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<AssetType, std::string_view>, 7> kNames{{
    {AssetType::Any, "Object"},
    {AssetType::RawBytes, "RawBytesAsset"},
    {AssetType::Texture, "Texture"},
    {AssetType::Sprite, "Sprite"},
    {AssetType::SpriteAtlas, "SpriteAtlas"},
    {AssetType::SceneObjectTemplate, "SceneObjectTemplate"},
    {AssetType::Scene, "SceneAsset"},
}};

AssetType NaturalType(EntryType entryType) {
  switch (entryType) {
    case EntryType::Texture:
      return AssetType::Texture;
    case EntryType::SpriteAtlas:
      return AssetType::SpriteAtlas;
    case EntryType::SceneObjectTemplate:
      return AssetType::SceneObjectTemplate;
    case EntryType::Scene:
      return AssetType::Scene;
    case EntryType::RawBytes:
      break;
  }
  return AssetType::RawBytes;  // also entry types newer than this reader
}
}  // namespace

std::string_view AssetTypeName(AssetType type) {
  for (const auto& [value, name] : kNames)
    if (value == type) return name;
  return "Object";
}

std::optional<AssetType> AssetTypeFromName(std::string_view name) {
  for (const auto& [value, typeName] : kNames)
    if (typeName == name) return value;
  return std::nullopt;
}

std::optional<AssetType> ResolveLoadType(EntryType entryType, AssetType requested) {
  const AssetType natural = NaturalType(entryType);
  if (requested == AssetType::Any || requested == natural) return natural;
  // The one load across kinds: a Texture entry requested as Sprite gives Sprite, while a
  // SpriteAtlas entry requested as Sprite falls through to nothing.
  if (requested == AssetType::Sprite && natural == AssetType::Texture) return AssetType::Sprite;
  return std::nullopt;
}

}  // namespace engine
