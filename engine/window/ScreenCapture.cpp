/*
 * Puts the canvas UI into the GUI's background and turns a finished GUI frame into a PNG.
 * HeadlessCanvasPainter runs PaintCanvasBackground whenever the GUI begins a frame, so the canvas
 * becomes part of the draw data that SaveScreenshot replays later. SaveScreenshot draws that data
 * into an in-memory surface with a software renderer, then hands the packed rows to WritePng.
 */
#include "engine/window/ScreenCapture.h"

#include <SDL.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/GuiDrawDataRenderer.h"
#include "engine/window/PngFile.h"

namespace engine {

std::vector<CanvasPrimitive> PaintCanvasBackground(Engine& engine, ImmediateGui& gui, const CanvasRenderer& canvas) {
  ImFont* font = gui.font();
  if (!font) return {};
  auto primitives = canvas.Collect(engine.scenes(), engine.screen());
  for (const auto& p : primitives)
    if (p.kind == CanvasPrimitive::Kind::Text) gui.RequireGlyphs(p.text);
  CanvasRenderer::Paint(primitives, *ImGui::GetBackgroundDrawList(), *font);
  return primitives;
}

// The result replaces shown_ only when the next frame begins, so the primitives, and the textures
// they hold, outlast the rendering of the frame they were painted into.
HeadlessCanvasPainter::HeadlessCanvasPainter(Engine& engine, ImmediateGui& gui) : engine_(engine), gui_(gui) {
  subscription_ = gui_.frameBegun().Subscribe([this] { shown_ = PaintCanvasBackground(engine_, gui_, canvas_); });
}

// The subscribed lambda captures this, so it must not stay registered once the painter is gone.
HeadlessCanvasPainter::~HeadlessCanvasPainter() { gui_.frameBegun().Unsubscribe(subscription_); }

Status SaveScreenshot(const ImmediateGui& gui, const std::filesystem::path& file) {
  auto fail = [](std::string why) { return Status::Failure(std::move(why)); };
  const ImDrawData* data = gui.drawData();
  if (!data) return fail("no GUI frame has been drawn yet");
  const int width = static_cast<int>(data->DisplaySize.x), height = static_cast<int>(data->DisplaySize.y);
  if (width <= 0 || height <= 0) return fail("the screen has no area");
  // Declared before the renderer that draws into it, so it is destroyed after that renderer.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) return fail(std::string("cannot make an image surface: ") + SDL_GetError());
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                  SDL_DestroyRenderer);
  if (!renderer) return fail(std::string("cannot make a software renderer: ") + SDL_GetError());
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer.get());
  {
    // The painter's constructor and the font upload run with this GUI's context current; the
    // caller's context is put back before the failure check, so both outcomes restore it.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.context());
    GuiDrawDataRenderer painter(renderer.get());
    // Passing false leaves the atlas's texture id alone, since a window may be using the same
    // atlas with its own texture.
    bool fonts = painter.UploadFonts(*gui.io().Fonts, false);
    ImGui::SetCurrentContext(previous);
    if (!fonts) return fail("cannot upload the font atlas");
    painter.Render(*data);
  }
  // SDL may batch draw calls; presenting flushes them into the surface before its pixels are read.
  SDL_RenderPresent(renderer.get());
  // The surface's rows may be padded; PNG rows are packed.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  const auto* rows = static_cast<const unsigned char*>(surface->pixels);
  for (int y = 0; y < height; ++y)
    std::copy(rows + static_cast<size_t>(y) * surface->pitch,
              rows + static_cast<size_t>(y) * surface->pitch + width * 4,
              pixels.begin() + static_cast<size_t>(y) * width * 4);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // an opaque picture
  return WritePng(file, width, height, pixels);
}

}  // namespace engine
