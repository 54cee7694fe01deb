#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/BundleReader.h"
#include "engine/core/Expected.h"

namespace engine {

// What reading and decoding one entry gives, before it becomes an engine object. Made on a
// worker thread or the main thread; holds no engine objects.
struct DecodedEntry {
  AssetType type = AssetType::Any;      // the kind of object to make
  std::vector<std::uint8_t> bytes;      // raw bytes
  std::optional<TexturePixels> pixels;  // texture, sprite, or the atlas texture
  nlohmann::json document;              // template or scene
  SpriteAtlasLayout atlas;
};

// Reads `entry` and decodes it for `type` (already resolved with ResolveLoadType). Texture
// pixels are decoded only when `decodePixels` is set (a texture already loaded is reused).
Expected<DecodedEntry> DecodeEntry(const BundleReader& reader, const BundleEntry& entry, AssetType type,
                                   bool decodePixels);

// The object name of an entry: its file name without the last extension.
std::string AssetNameOf(const std::string& path);

}  // namespace engine
