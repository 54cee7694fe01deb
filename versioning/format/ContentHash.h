#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Expected.h"

namespace versioning {

// Content hashes are SHA-256 digests of a file's bytes, written as 64 lower-case hex digits.
// The hasher accepts data in pieces, so a file can be hashed while it is being downloaded.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(ContentHasher&&) noexcept;
  ContentHasher& operator=(ContentHasher&&) noexcept;

  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::string_view text);
  // The digest of everything passed so far; the hasher starts over afterwards.
  std::string FinishHex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

std::string HashBytes(std::span<const std::uint8_t> bytes);
std::string HashText(std::string_view text);
// Hashes a file of any size with a fixed-size buffer.
engine::Expected<std::string> HashFile(const std::filesystem::path& file);

// Whether `hash` has the form of a content hash (64 lower-case hex digits).
bool IsContentHash(std::string_view hash);

// Whether two content hash texts are equal, compared without regard to case.
bool SameContentHash(std::string_view a, std::string_view b);

// True when `file` exists with exactly `size` bytes and, when `hash` is not empty, its content
// hash equals `hash` (compared without regard to case).
bool FileMatches(const std::filesystem::path& file, std::int64_t size, std::string_view hash);

}  // namespace versioning
