#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Expected.h"
#include "engine/window/CanvasRenderer.h"

namespace engine {

class Engine;
class ImmediateGui;

// Paints the canvas UI behind the GUI's windows at the start of each GUI frame, as the window does;
// the app and tests use it when there is no window, so that the GUI's draw data holds the whole screen.
class HeadlessCanvasPainter {
 public:
  HeadlessCanvasPainter(Engine& engine, ImmediateGui& gui);
  ~HeadlessCanvasPainter();
  HeadlessCanvasPainter(const HeadlessCanvasPainter&) = delete;
  HeadlessCanvasPainter& operator=(const HeadlessCanvasPainter&) = delete;
  CanvasRenderer& canvas() { return canvas_; }

 private:
  Engine& engine_;
  ImmediateGui& gui_;
  CanvasRenderer canvas_;
  std::vector<CanvasPrimitive> shown_;
  int subscription_ = 0;
};

// Paints the canvas primitives into the current GUI frame's background and asks for their glyphs;
// returns them (the caller keeps them until the frame is rendered: they hold the sprites' textures).
std::vector<CanvasPrimitive> PaintCanvasBackground(Engine& engine, ImmediateGui& gui, const CanvasRenderer& canvas);

// Writes what the GUI's last finished frame shows (canvas UI and GUI windows) to a PNG of the screen's
// size, drawn by SDL's software renderer without any display.
Status SaveScreenshot(const ImmediateGui& gui, const std::filesystem::path& file);

}  // namespace engine
