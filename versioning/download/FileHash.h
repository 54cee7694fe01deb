#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace versioning {

// Incremental SHA-256 (OpenSSL EVP) giving a lower-case hex digest: the content hash used for
// every downloaded file.
class FileHash {
 public:
  FileHash();
  ~FileHash();
  FileHash(const FileHash&) = delete;
  FileHash& operator=(const FileHash&) = delete;

  void Reset();
  void Update(const void* data, size_t length);
  std::string HexDigest();  // finishes the digest; call Reset() before reuse

  // Feeds the file's bytes; false when it cannot be read.
  bool UpdateFromFile(const std::string& path);

  // Digest of a whole file; empty when it cannot be read.
  static std::string OfFile(const std::string& path);
  // Case-insensitive comparison of two hex digests.
  static bool Same(const std::string& a, const std::string& b);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace versioning
