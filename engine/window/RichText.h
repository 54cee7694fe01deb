#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A stretch of rich text drawn with one colour and size.
struct RichTextRun {
  std::string text;
  Color color;
  float size = 0;
  friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// Splits rich-text markup into runs: <color=#RRGGBB[AA]> or <color=name>, <size=N> and their closing
// tags change colour and size; <b> and <i> are accepted and drawn plain; anything else, a tag that is
// not one of these included, is text.
std::vector<RichTextRun> ParseRichText(std::string_view markup, Color baseColor, float baseSize);

}  // namespace engine
