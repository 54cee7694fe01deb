/*
 * Computes SHA-256 through an OpenSSL digest context that lives as long as its object. Update
 * feeds bytes piece by piece, UpdateFromFile sends a file's bytes down the same path, and
 * HexDigest closes the digest, after which Reset must run before more bytes go in.
 */
#include "versioning/download/FileHash.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <vector>

namespace versioning {

struct FileHash::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

FileHash::FileHash() : context_(std::make_unique<Context>()) { Reset(); }
FileHash::~FileHash() = default;

void FileHash::Reset() { EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr); }

void FileHash::Update(const void* data, size_t length) {
  EVP_DigestUpdate(context_->md, data, length);
}

std::string FileHash::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest, &length);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // The high four bits come first, so byte 0xa7 becomes "a7".
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

bool FileHash::UpdateFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(1 << 16);
  // The last read is usually short and sets the fail bit, yet gcount still tells its size: 70000
  // bytes arrive as 65536 and then 4464. An empty file feeds nothing and succeeds.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0) Update(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  return in.eof();
}

std::string FileHash::OfFile(const std::string& path) {
  FileHash hash;
  if (!hash.UpdateFromFile(path)) return {};
  return hash.HexDigest();
}

bool FileHash::Same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative char values, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace versioning
