/*
 * Reads one bundle entry and turns it into plain data for its resolved type: pixels, an atlas
 * layout, a JSON document or raw bytes. DecodeEntry does the reading and picks the decoder. The
 * first failure ends it and is returned as a message.
 */
#include "engine/assets/EntryDecoder.h"

namespace engine {

std::string AssetNameOf(const std::string& path) {
  // The folder is cut first, so a dot in a folder name is not taken for an extension:
  // ui.v2/icon.big.png gives icon.big, and ui.v2/readme gives readme.
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot is part of the name: .config stays .config instead of becoming empty.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

namespace {

Expected<nlohmann::json> ParseJson(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded()) return Expected<nlohmann::json>::Failure(path + " is not valid JSON");
  return doc;
}

}  // namespace

Expected<DecodedEntry> DecodeEntry(const BundleReader& reader, const BundleEntry& entry, AssetType type,
                                   bool decodePixels) {
  using Result = Expected<DecodedEntry>;
  // Returns before the read, with the type set and the pixels empty, so whoever takes the result
  // must already have the texture.
  if ((type == AssetType::Texture || type == AssetType::Sprite) && !decodePixels) {
    DecodedEntry reuse;
    reuse.type = type;
    return reuse;
  }
  auto bytes = reader.Read(entry);
  if (!bytes) return Result::Failure(bytes.error());
  DecodedEntry decoded;
  decoded.type = type;
  switch (type) {
    case AssetType::Texture:
    case AssetType::Sprite: {
      auto pixels = DecodeImage(*bytes);
      if (!pixels) return Result::Failure(entry.path + ": " + pixels.error());
      decoded.pixels = std::move(*pixels);
      break;
    }
    case AssetType::SpriteAtlas: {
      auto doc = ParseJson(*bytes, entry.path);
      if (!doc) return Result::Failure(doc.error());
      auto layout = ParseSpriteAtlasLayout(*doc, AssetNameOf(entry.path));
      if (!layout) return Result::Failure(entry.path + ": " + layout.error());
      decoded.atlas = std::move(*layout);
      // Looked up even when the pixels are not wanted, so an atlas naming an absent texture fails
      // either way.
      const BundleEntry* texture = reader.Find(decoded.atlas.texture);
      if (texture == nullptr)
        return Result::Failure(entry.path + ": the atlas texture " + decoded.atlas.texture + " is not in the bundle");
      if (decodePixels) {
        auto textureBytes = reader.Read(*texture);
        if (!textureBytes) return Result::Failure(textureBytes.error());
        auto pixels = DecodeImage(*textureBytes);
        if (!pixels) return Result::Failure(texture->path + ": " + pixels.error());
        decoded.pixels = std::move(*pixels);
      }
      break;
    }
    case AssetType::SceneObjectTemplate:
    case AssetType::Scene: {
      auto doc = ParseJson(*bytes, entry.path);
      if (!doc) return Result::Failure(doc.error());
      decoded.document = std::move(*doc);
      break;
    }
    case AssetType::RawBytes:
    case AssetType::Any:
      decoded.bytes = std::move(*bytes);
      break;
  }
  return decoded;
}

}  // namespace engine
