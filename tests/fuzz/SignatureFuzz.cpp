// A detached signature and the public key of the settings, checked against a message. Input: the
// signature text, a newline, the key text, a newline, then the message bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "versioning/format/Signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\n');
  const std::size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view signature = input.substr(0, first);
  const std::string_view key = input.substr(first + 1, second - first - 1);
  const std::span<const std::uint8_t> message(data + second + 1, size - second - 1);
  (void)versioning::VerifyDetached(message, signature, key);
  return 0;
}
