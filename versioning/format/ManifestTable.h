#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/ManifestBundle.h"

namespace versioning {

// A manifest as the version manager keeps it loaded: one flat table instead of a record per
// asset. Asset names lie back to back in one text, dependencies in one array, and an
// open-addressing index finds an asset by its full path, which is never stored (it is the
// directory text, "/", the name). Large games have 100,000 assets and more, so the table
// costs well under 100 bytes per asset besides its name.
//
// Reading checks what ParseManifest checks (every index in range, bundle names safe as file
// names, bundle hashes well-formed, sizes not negative, asset names not empty).
class ManifestTable {
 public:
  // One asset, viewed in place; valid while the table lives and is not changed.
  struct Asset {
    std::int32_t id = 0;
    std::int32_t dir = 0;
    std::string_view directory;
    std::string_view name;
    std::span<const std::int32_t> deps;
    std::int32_t bundle = 0;

    std::string path() const;
  };

  ManifestTable() = default;

  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  const std::vector<ManifestBundle>& bundles() const { return bundles_; }
  const std::vector<std::string>& dirs() const { return dirs_; }
  std::size_t assetCount() const { return assets_.size(); }
  Asset asset(std::size_t index) const;
  // The index of the first asset whose full path is `path`.
  std::optional<std::size_t> Find(std::string_view path) const;

  // The document form (with every asset's path filled), for the packer and for comparisons.
  Manifest ToManifest() const;

  // The table in a binary form that loads without parsing, keyed by the content hash of the
  // JSON it was read from. Reading gives nothing for a missing, damaged or inconsistent cache,
  // or one made from other JSON.
  engine::Status WriteCache(const std::filesystem::path& file, std::string_view jsonHash) const;
  static std::optional<ManifestTable> ReadCache(const std::filesystem::path& file, std::string_view jsonHash);

 private:
  friend class ManifestTableReader;

  struct PackedAsset {
    std::int32_t id;
    std::uint32_t dir;
    std::uint32_t nameAt;
    std::uint32_t nameSize;
    std::int32_t bundle;
    std::uint32_t depsAt;
    std::uint32_t depsCount;
  };
  bool HasPath(const PackedAsset& asset, std::string_view path) const;
  bool Consistent() const;
  void BuildIndex();
  // The path hash of a fixed probe path: kept in the cache with the index, so that an index made
  // by another hash function is never used.
  static std::uint64_t IndexTag();

  std::string name_;
  std::string version_;
  std::vector<ManifestBundle> bundles_;
  std::vector<std::string> dirs_;
  std::vector<PackedAsset> assets_;
  std::string names_;
  std::vector<std::int32_t> deps_;
  std::vector<std::uint32_t> slots_;  // asset index + 1; 0 marks a free slot
};

engine::Expected<ManifestTable> ParseManifestTable(std::string_view json);
// Reads a manifest file that must have exactly `size` bytes and, when `hash` is not empty, that
// content hash; the bytes are read once for both the check and the parse.
engine::Expected<ManifestTable> ReadManifestTableFile(const std::filesystem::path& file, std::int64_t size,
                                                      std::string_view hash);

}  // namespace versioning
