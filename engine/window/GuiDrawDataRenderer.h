#pragma once
#include <map>
#include <memory>

struct ImDrawData;
struct ImFontAtlas;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

// Paints the immediate-mode GUI's draw lists with an SDL renderer: one textured triangle batch per
// draw command, clipped to the command's rectangle. The font atlas is kept as an SDL texture; every
// other texture id is an engine texture (the canvas painter's sprites), uploaded on first use and kept
// while that texture lives.
class GuiDrawDataRenderer {
 public:
  // Announces vertex offsets to the current GUI context (large meshes with 16-bit indices).
  explicit GuiDrawDataRenderer(SDL_Renderer* renderer);
  ~GuiDrawDataRenderer();
  GuiDrawDataRenderer(const GuiDrawDataRenderer&) = delete;
  GuiDrawDataRenderer& operator=(const GuiDrawDataRenderer&) = delete;

  // (Re)creates the font texture from the atlas; false on failure. With `claimAtlas` the atlas takes the
  // texture as its id (the window); otherwise the renderer paints whatever id the atlas has with its own
  // texture (a capture next to a window, or without one).
  bool UploadFonts(ImFontAtlas& atlas, bool claimAtlas = true);
  void Render(const ImDrawData& data);

 private:
  struct Uploaded {
    std::weak_ptr<const void> life;
    SDL_Texture* texture = nullptr;
  };
  SDL_Texture* TextureFor(void* id);
  void DropExpiredTextures();

  SDL_Renderer* renderer_;
  SDL_Texture* fontTexture_ = nullptr;
  std::map<const Texture*, Uploaded> textures_;
  void* fontId_ = nullptr;  // the atlas's id that stands for fontTexture_
};

}  // namespace engine
