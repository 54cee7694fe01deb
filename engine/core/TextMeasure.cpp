/*
 * Sums a width per UTF-8 lead byte: "aé" at size 10 gives 5 + 10 = 15.
 */
#include "engine/core/TextMeasure.h"

namespace engine {

float TextMeasure::Estimate(std::string_view utf8, float fontSize) {
  float width = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    width += byte < 0x80 ? fontSize * 0.5f : fontSize;
  }
  return width;
}

}  // namespace engine
