#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/TextLayout.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/ui/CanvasBatches.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Canvas;
class Texture;
class Scenes;
class SceneObject;
struct Screen;

// One thing the canvas renderer draws, in GUI pixels: origin top left, y down (canvas rectangles
// have their origin bottom left, y up).
struct CanvasPrimitive {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  Rect rect;                    // bounding box: x and y of the top-left corner
  std::array<Vector2, 4> quad;  // Fill: the corners (lower left, upper left, upper right, lower right as laid out)
  Color color;
  // Fill with a sprite: its texture and the sprite's part of it (texture coordinates 0..1, origin top left).
  std::shared_ptr<Texture> texture;
  Rect uv;
  std::string text;  // Text: plain, or rich-text markup when `rich`
  float fontSize = 0;
  bool rich = false;
  TextAlignment alignment = TextAlignment::Left;
  int caret = -1;                          // Text: the caret's byte offset, -1 none
  int selectionFrom = 0, selectionTo = 0;  // Text: the selected bytes
  // Set when a mask above the element clips it to `clip` (GUI pixels, top-left corner).
  bool clipped = false;
  Rect clip;
  const SceneObject* source = nullptr;
};

// Colours of what the UI elements leave to the renderer.
struct CanvasStyle {
  Color sliderTrack{1, 1, 1, 0.14f};
  Color sliderFill{0.32f, 0.62f, 1.0f, 1};
};

// Draws the scenes' canvas UI. Canvases are drawn lowest sorting order first (scene order among
// equals), each tree depth first: an object above its parent, later siblings above earlier ones.
// Inactive objects and disabled elements are skipped. Images are quads turned and scaled with their
// placement, showing their sprite (if any) multiplied by their colour, faded by enclosing groups; a slider is a track
// with a fill up to its value; text labels are text left-aligned and vertically centred in their rectangle's bounding
// box, wrapped to its width (text is not turned).
class CanvasRenderer {
 public:
  explicit CanvasRenderer(CanvasStyle style = {}) : style_(style) {}

  // What the loaded scenes' canvases show now, back to front.
  std::vector<CanvasPrimitive> Collect(const Scenes& scenes, const Screen& screen) const;
  // Paints `primitives` into `list`, text with `font` scaled to each label's size. Sprites are drawn with
  // their texture's address as the GUI texture id (GuiDrawDataRenderer uploads them); keep the
  // primitives until the frame has been rendered, they keep the textures alive.
  static void Paint(const std::vector<CanvasPrimitive>& primitives, ImDrawList& list, const ImFont& font);

 private:
  struct Walk;
  CanvasStyle style_;
  mutable CanvasBatches batches_;
};

}  // namespace engine
