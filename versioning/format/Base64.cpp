#include "versioning/format/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace versioning {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// OpenSSL's block calls take an int length: large inputs go through in pieces of whole groups.
constexpr std::size_t kEncodePiece = 3 << 20;
constexpr std::size_t kDecodePiece = 4 << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// EVP_DecodeBlock reads '=' anywhere as a zero digit and drops trailing non-alphabet bytes, so
// the text is checked first: whole groups of four, alphabet only, at most two '=' at the end.
std::size_t PaddingOfWellFormed(std::string_view text, bool& wellFormed) {
  const std::size_t data = text.find_first_not_of(kAlphabet);
  const std::size_t padding = data == std::string_view::npos ? 0 : text.size() - data;
  wellFormed = text.size() % 4 == 0 && padding <= 2 &&
               std::all_of(text.end() - padding, text.end(), [](char c) { return c == '='; });
  return padding;
}
}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kEncodePiece) {
    const std::size_t piece = std::min(kEncodePiece, bytes.size() - at);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        bytes.data() + at, static_cast<int>(piece)));
  }
  out.resize(written);
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  text = Trim(text);
  bool wellFormed = false;
  const std::size_t padding = PaddingOfWellFormed(text, wellFormed);
  if (!wellFormed) return std::nullopt;
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  std::size_t written = 0;
  for (std::size_t at = 0; at < text.size(); at += kDecodePiece) {
    const std::size_t piece = std::min(kDecodePiece, text.size() - at);
    const int got = EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(text.data() + at),
                                    static_cast<int>(piece));
    if (got < 0) return std::nullopt;
    written += static_cast<std::size_t>(got);
  }
  out.resize(written - padding);  // the block call counts '=' as zero bytes
  return out;
}

}  // namespace versioning
