#pragma once
#include <vector>

#include "engine/core/FieldValue.h"
#include "engine/core/Rect.h"
#include "engine/core/TextMeasure.h"
#include "engine/ui/RichText.h"

namespace engine {

// A run of text with the box it occupies (y up, in the space of the area it was laid out in).
struct PlacedRun {
  RichTextRun run;
  Rect box;
};

// Where the lines of a label sit across its rectangle; they are always centred vertically.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// The share of the spare width left of a line: 0, one half, all.
inline float AlignmentShare(TextAlignment alignment) {
  return alignment == TextAlignment::Center ? 0.5f : alignment == TextAlignment::Right ? 1.0f : 0.0f;
}

// Lays runs out on one line across the area as aligned, vertically centred on the tallest run. The
// renderer draws rich text this way and labels find their links with it.
std::vector<PlacedRun> LayOutLine(const std::vector<RichTextRun>& runs, const Rect& area, const TextMeasure& measure,
                                  TextAlignment alignment = TextAlignment::Left);

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAlignment> {
  using E = engine::TextAlignment;
  static constexpr std::pair<const char*, E> values[] = {{"Left", E::Left}, {"Center", E::Center}, {"Right", E::Right}};
};
