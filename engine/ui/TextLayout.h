#pragma once
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/TextMeasure.h"
#include "engine/ui/RichText.h"

namespace engine {

// A run of text with the box it occupies (y up, in the space of the area it was laid out in).
struct PlacedRun {
  RichTextRun run;
  Rect box;
};

// Lays runs out on one line from the area's left edge, vertically centred on the tallest run. The
// renderer draws rich text this way and labels find their links with it.
std::vector<PlacedRun> LayOutLine(const std::vector<RichTextRun>& runs, const Rect& area, const TextMeasure& measure);

}  // namespace engine
