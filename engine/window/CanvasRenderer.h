#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/ui/CanvasBatches.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Canvas;
class Scenes;
class SceneObject;
struct Screen;

// One thing the canvas renderer draws, in GUI pixels: origin top left, y down (canvas rectangles
// have their origin bottom left, y up).
struct CanvasPrimitive {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  Rect rect;  // bounding box: x and y of the top-left corner
  std::array<Vector2, 4> quad;  // Fill: the corners (lower left, upper left, upper right, lower right as laid out)
  Color color;
  std::string text;  // Text: plain, or rich-text markup when `rich`
  float fontSize = 0;
  bool rich = false;
  const SceneObject* source = nullptr;
};

// Colours of what the UI elements leave to the renderer.
struct CanvasStyle {
  Color sliderTrack{1, 1, 1, 0.14f};
  Color sliderFill{0.32f, 0.62f, 1.0f, 1};
};

// Draws the scenes' canvas UI. Canvases are drawn lowest sorting order first (scene order among
// equals), each tree depth first: an object above its parent, later siblings above earlier ones.
// Inactive objects and disabled elements are skipped. Images are coloured quads turned and scaled with
// their placement, their colour faded by enclosing groups; a slider is a track with a fill up to its
// value; text labels are text left-aligned and vertically centred in their rectangle's bounding box,
// wrapped to its width (text is not turned).
class CanvasRenderer {
 public:
  explicit CanvasRenderer(CanvasStyle style = {}) : style_(style) {}

  // What the loaded scenes' canvases show now, back to front.
  std::vector<CanvasPrimitive> Collect(const Scenes& scenes, const Screen& screen) const;
  // Paints `primitives` into `list`, text with `font` scaled to each label's size.
  static void Paint(const std::vector<CanvasPrimitive>& primitives, ImDrawList& list, const ImFont& font);

 private:
  struct Walk;
  CanvasStyle style_;
  mutable CanvasBatches batches_;
};

}  // namespace engine
