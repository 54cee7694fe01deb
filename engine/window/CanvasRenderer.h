#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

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
  Rect rect;  // x and y of the top-left corner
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
// Inactive objects and disabled elements are skipped. Images are coloured rectangles; a slider is a
// track with a fill up to its value, and the children of its "Handle Slide Area" child ride at the
// value (the handle); text labels are text left-aligned and vertically centred in their rectangle,
// wrapped to its width.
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
};

}  // namespace engine
