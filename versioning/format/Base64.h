#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace versioning {

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Decodes standard base64; surrounding ASCII whitespace is ignored. Empty on malformed input.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace versioning
