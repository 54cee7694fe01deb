#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Layout of a bundle file (all integers little-endian):
//
//   [leading block]   optional bytes of any content; the reader is given its length as the
//                     offset at which the bundle starts ("base")
//   header, 24 bytes at base:
//     magic "VSPB", u32 format version (1), u32 flags (0), u32 entry count, u64 table size
//   table, `table size` bytes: per entry
//     u32 path length, path (UTF-8), u32 type, u64 offset (from base), u64 size
//   data: the entries' bytes, in table order
//
// Offsets are relative to base, so a bundle can be embedded at any position of another file
// without being rewritten.
inline constexpr char kBundleMagic[4] = {'V', 'S', 'P', 'B'};
inline constexpr std::uint32_t kBundleFormatVersion = 1;
inline constexpr std::uint64_t kBundleHeaderSize = 24;
inline constexpr std::uint64_t kBundleEntryFixedSize = 4 + 4 + 8 + 8;
inline constexpr std::uint32_t kBundleMaxPathLength = 4096;
inline constexpr std::uint64_t kBundleMaxTableSize = 64ull << 20;

// What an entry holds, so the engine knows how to decode it.
enum class EntryType : std::uint32_t {
  RawBytes = 0,             // any bytes (text, binaries, audio)
  Texture = 1,              // PNG or JPEG image
  SpriteAtlas = 2,          // JSON: a texture path and named sprite rectangles
  SceneObjectTemplate = 3,  // JSON scene object template
  Scene = 4,                // JSON scene
};

std::string_view EntryTypeName(EntryType type);
std::optional<EntryType> EntryTypeFromName(std::string_view name);

// The type the packer gives a file, from its extension (case-insensitive):
//   .png .jpg .jpeg                                  Texture
//   .spriteatlas .atlas, or the same + ".json"       SpriteAtlas
//   .prefab .template, or the same + ".json"         SceneObjectTemplate
//   .scene, .scene.json                              Scene
//   anything else                                    RawBytes
EntryType EntryTypeForPath(std::string_view path);

struct BundleEntry {
  std::string path;
  EntryType type = EntryType::RawBytes;
  std::uint64_t offset = 0;  // from the bundle's base
  std::uint64_t size = 0;
};

}  // namespace engine
