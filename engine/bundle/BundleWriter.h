#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/bundle/BundleFormat.h"
#include "engine/core/Expected.h"
#include "engine/bundle/FileBytes.h"

namespace engine {

// Builds a bundle file. Entries are written sorted by path whatever the order they were added
// in, so the same content always gives the same bytes. File entries are copied in pieces at
// write time, so large files are never held in memory.
class BundleWriter {
 public:
  // Bytes written before the header; the bundle then starts at offset `block.size()`.
  void SetLeadingBlock(Bytes block) { leadingBlock_ = std::move(block); }
  std::uint64_t leadingBlockSize() const { return leadingBlock_.size(); }

  Status AddBytes(std::string path, EntryType type, Bytes bytes);
  Status AddFile(std::string path, EntryType type, const std::filesystem::path& source);
  std::size_t entryCount() const { return entries_.size(); }

  // Writes the bundle to `file` (through a temporary file moved into place).
  Status Write(const std::filesystem::path& file) const;

 private:
  struct Pending {
    std::string path;
    EntryType type;
    std::uint64_t size;
    std::variant<Bytes, std::filesystem::path> content;
  };
  Status CheckNewPath(const std::string& path) const;

  Bytes leadingBlock_;
  std::vector<Pending> entries_;
};

}  // namespace engine
