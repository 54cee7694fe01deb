/*
 * Places runs side by side in boxes of one shared height, the largest run size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

std::vector<PlacedRun> LayOutLine(const std::vector<RichTextRun>& runs, const Rect& area, const TextMeasure& measure,
                                  TextAlignment alignment) {
  float lineHeight = 0, lineWidth = 0;
  for (const auto& run : runs) {
    lineHeight = std::max(lineHeight, run.size);
    // Left alignment takes no share of the spare width, so the total is not measured.
    if (alignment != TextAlignment::Left) lineWidth += measure.Width(run.text, run.size);
  }
  float lineBottom = area.y + (area.height - lineHeight) * 0.5f;
  std::vector<PlacedRun> placed;
  placed.reserve(runs.size());
  // A line wider than the area starts at its left edge; 60 centred in 100 starts 20 in.
  float x = area.x + std::max(0.0f, area.width - lineWidth) * AlignmentShare(alignment);
  for (const auto& run : runs) {
    float width = measure.Width(run.text, run.size);
    placed.push_back({run, {x, lineBottom, width, lineHeight}});
    x += width;
  }
  return placed;
}

}  // namespace engine
