#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/bundle/BundleFormat.h"
#include "engine/core/Expected.h"
#include "engine/bundle/FileBytes.h"

namespace engine {

// Opens a bundle file at a byte offset and reads its entries. The table is checked against
// the file's size when opening, so a truncated or corrupt file (or a wrong offset) fails to
// open instead of yielding bad entries. Reads use positioned I/O on one shared descriptor:
// several threads may read entries of the same reader at once.
class BundleReader {
 public:
  static Expected<BundleReader> Open(const std::filesystem::path& file, std::uint64_t offset = 0);

  const std::filesystem::path& file() const { return file_; }
  std::uint64_t offset() const { return offset_; }
  // Entries in table order (sorted by path for files of our writer).
  const std::vector<BundleEntry>& entries() const { return entries_; }
  const BundleEntry* Find(std::string_view path) const;

  Expected<Bytes> Read(const BundleEntry& entry) const;
  Expected<Bytes> Read(std::string_view path) const;

 private:
  class Descriptor;
  BundleReader() = default;

  std::filesystem::path file_;
  std::uint64_t offset_ = 0;
  std::shared_ptr<Descriptor> descriptor_;
  std::vector<BundleEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace engine
