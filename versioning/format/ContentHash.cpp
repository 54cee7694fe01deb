/*
 * Computes SHA-256 through OpenSSL's EVP interface, renders it as hex, and checks texts and files
 * against such digests. A ContentHasher feeds one digest context through its Update calls, in
 * order, until FinishHex closes the digest and starts the next. HashBytes, HashText and HashFile
 * use a hasher of their own per call, so they share no state.
 */
#include "versioning/format/ContentHash.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

using engine::Expected;

namespace versioning {

struct ContentHasher::Context {
  EVP_MD_CTX* md = nullptr;
  Context() : md(EVP_MD_CTX_new()) {
    if (md == nullptr || EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 is not available");
  }
  ~Context() { EVP_MD_CTX_free(md); }
};

ContentHasher::ContentHasher() : context_(std::make_unique<Context>()) {}
// Defaulted here, where Context is complete, because unique_ptr needs the full type to delete it.
ContentHasher::~ContentHasher() = default;
// The source is left without a context: it may be destroyed or assigned to, but not updated or
// finished.
ContentHasher::ContentHasher(ContentHasher&&) noexcept = default;
ContentHasher& ContentHasher::operator=(ContentHasher&&) noexcept = default;

void ContentHasher::Update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(context_->md, bytes.data(), bytes.size());
}

void ContentHasher::Update(std::string_view text) {
  if (!text.empty()) EVP_DigestUpdate(context_->md, text.data(), text.size());
}

std::string ContentHasher::FinishHex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest.data(), &length);
  // A finished context takes no more data until it is initialised again.
  EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // The high half of a byte comes first: 0x3A becomes "3a", and 32 bytes give 64 digits.
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

std::string HashBytes(std::span<const std::uint8_t> bytes) {
  ContentHasher hasher;
  hasher.Update(bytes);
  return hasher.FinishHex();
}

std::string HashText(std::string_view text) {
  ContentHasher hasher;
  hasher.Update(text);
  return hasher.FinishHex();
}

Expected<std::string> HashFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Expected<std::string>::Failure("cannot open " + file.string());
  ContentHasher hasher;
  std::vector<std::uint8_t> buffer(1 << 20);
  while (in) {
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    // The last read is usually short and sets the fail state, but its bytes still count and are
    // hashed before the loop ends.
    const std::streamsize got = in.gcount();
    if (got > 0) hasher.Update(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
  }
  // Reaching the end sets only the eof and fail bits; the bad bit means a real read error.
  if (in.bad()) return Expected<std::string>::Failure("cannot read " + file.string());
  return hasher.FinishHex();
}

// Upper-case digits are refused here, although SameContentHash would match them.
bool IsContentHash(std::string_view hash) {
  if (hash.size() != 64) return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool SameContentHash(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool FileMatches(const std::filesystem::path& file, std::int64_t size, std::string_view hash) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const auto actual = std::filesystem::file_size(file, ec);
  // The cheap size test spares hashing, and a negative size is refused before the cast could make
  // it huge.
  if (ec || size < 0 || actual != static_cast<std::uintmax_t>(size)) return false;
  if (hash.empty()) return true;
  auto digest = HashFile(file);
  return digest && SameContentHash(*digest, hash);
}

}  // namespace versioning
