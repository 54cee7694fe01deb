#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside input as an error line quotes it: the whole text when short, else its first `maxBytes` bytes
// (cut at a UTF-8 character boundary) and the full length, so that a huge or hostile input cannot
// flood the log.
std::string QuotedPrefix(std::string_view text, std::size_t maxBytes = 80);

}  // namespace engine
