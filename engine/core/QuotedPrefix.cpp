/*
 * Shortens long text for a log line without splitting a UTF-8 character.
 */
#include "engine/core/QuotedPrefix.h"

namespace engine {

std::string QuotedPrefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // text[cut] is the first byte dropped. If a two-byte character sits at 79 and 80, a cut at 80
  // moves back to 79 and drops it whole.
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 continuation byte
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
