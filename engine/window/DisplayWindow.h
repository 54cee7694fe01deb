#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Expected.h"
#include "engine/window/CanvasRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Engine;
class GuiDrawDataRenderer;
class ImmediateGui;

struct WindowOptions {
  std::string title = "Vesper";
  int width = 1280;
  int height = 720;
};

// The app's window on a desktop display: an SDL window with an SDL renderer (software when nothing
// better is there). Every frame it feeds the window's input to the immediate-mode GUI, paints the
// scenes' canvas UI behind the GUI's windows, and presents both. Resizing the window resizes the
// engine's screen; closing it quits the engine with status 0. Destroy it before the GUI and the engine.
class DisplayWindow {
 public:
  // Opens the window; fails with the reason when there is no display or SDL fails.
  static Expected<std::unique_ptr<DisplayWindow>> Open(Engine& engine, ImmediateGui& gui, const WindowOptions& options);
  ~DisplayWindow();
  DisplayWindow(const DisplayWindow&) = delete;
  DisplayWindow& operator=(const DisplayWindow&) = delete;

  CanvasRenderer& canvas() { return canvas_; }
  const char* rendererName() const;

 private:
  DisplayWindow(Engine& engine, ImmediateGui& gui, SDL_Window* window, SDL_Renderer* renderer);
  void PumpEvents();
  void Handle(const SDL_Event& event);
  Vector2 ToScreen(float x, float y) const;
  void SyncScreenSize();
  void PaintCanvas();
  void Present();
  void Announce();

  Engine& engine_;
  ImmediateGui& gui_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<GuiDrawDataRenderer> guiRenderer_;
  CanvasRenderer canvas_;
  std::vector<CanvasPrimitive> shown_;       // this frame's canvas: holds its sprites' textures until presented
  float mouseScaleX_ = 1, mouseScaleY_ = 1;  // window points to renderer pixels
  bool announced_ = false;
  int preFrame_ = 0, postFrame_ = 0, frameBegun_ = 0, fontsBuilt_ = 0;
};

}  // namespace engine
