/*
 * Draws Dear ImGui's draw data as textured triangles through an SDL renderer that it borrows. A
 * command's texture id is either the font atlas's id, served by the texture from UploadFonts, or
 * the address of an engine Texture, which is uploaded on first use and cached under that address.
 * Render first drops cache entries whose engine texture is gone, then sets clip and texture for
 * each command and submits its triangles.
 */
#include "engine/window/GuiDrawDataRenderer.h"

#include <SDL.h>
#include <imgui.h>

#include <cstddef>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/EngineLog.h"

namespace engine {

// ImGui::GetIO needs a current context, so one must be set before construction.
GuiDrawDataRenderer::GuiDrawDataRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "vesper-sdl-renderer";
  // Lets ImGui put more vertices in a list than 16-bit indices can address; Render has to honour
  // VtxOffset in return.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

// The SDL renderer must still exist here, as the textures belong to it.
GuiDrawDataRenderer::~GuiDrawDataRenderer() {
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
  for (auto& [texture, uploaded] : textures_) SDL_DestroyTexture(uploaded.texture);
}

void GuiDrawDataRenderer::DropExpiredTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The life token is asked rather than the key, whose address may already be freed.
    if (it->second.life.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// An id other than null or the font's is cast to a Texture, so it must be the address of a live
// one. A null result makes SDL draw plain vertex colours.
SDL_Texture* GuiDrawDataRenderer::TextureFor(void* id) {
  if (id == fontId_) return fontTexture_;  // null too when no window claimed the atlas
  if (!id) return nullptr;
  const auto* texture = static_cast<const Texture*>(id);
  if (auto it = textures_.find(texture); it != textures_.end()) return it->second.texture;
  if (texture->IsDestroyed() || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  SDL_Texture* uploaded = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            texture->width(), texture->height());
  // A failure is not cached, so the next draw with this texture tries again and may warn again.
  if (!uploaded) {
    log::Warning(std::string("GUI: cannot upload the texture ") + texture->name() + ": " + SDL_GetError());
    return nullptr;
  }
  // Rows are tightly packed at four bytes a pixel: a width of 64 gives a pitch of 256.
  SDL_UpdateTexture(uploaded, nullptr, texture->rgba().data(), texture->width() * 4);
  SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  textures_[texture] = {texture->LifeToken(), uploaded};
  return uploaded;
}

bool GuiDrawDataRenderer::UploadFonts(ImFontAtlas& atlas, bool claimAtlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
  // The atlas's bytes are R, G, B, A in memory: SDL's RGBA32 whatever the byte order.
  fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!fontTexture_) {
    log::Error(std::string("GUI: cannot create the font texture: ") + SDL_GetError());
    if (claimAtlas) atlas.SetTexID(nullptr);
    return false;
  }
  SDL_UpdateTexture(fontTexture_, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(fontTexture_, SDL_ScaleModeLinear);  // text of other sizes is scaled
  if (claimAtlas) atlas.SetTexID(static_cast<ImTextureID>(fontTexture_));
  // Read back from the atlas, so that without a claim it matches the id the atlas already carries.
  fontId_ = static_cast<void*>(atlas.TexID);
  return true;
}

void GuiDrawDataRenderer::Render(const ImDrawData& data) {
  if (data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;
  DropExpiredTextures();  // before any lookup: a new texture may sit where a freed one was
  SDL_Rect previousClip;
  SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &previousClip);

  const ImVec2 origin = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    const ImDrawIdx* indices = list.IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function to call. Nothing needs
        // resetting, since each drawn command sets its own clip and texture.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      // ClipRect holds two corners, not a size. With origin 0 and scale 2, x from 10 to 60 becomes
      // 20 to 120, a width of 100.
      const float left = (cmd.ClipRect.x - origin.x) * scale.x, top = (cmd.ClipRect.y - origin.y) * scale.y;
      const float right = (cmd.ClipRect.z - origin.x) * scale.x, bottom = (cmd.ClipRect.w - origin.y) * scale.y;
      if (right <= left || bottom <= top) continue;
      SDL_Rect clip{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
      SDL_RenderSetClipRect(renderer_, &clip);

      // The command's indices count from VtxOffset, so the vertex pointer is advanced and the
      // vertex count below reduced by it.
      const ImDrawVert* first = vertices + cmd.VtxOffset;
      const auto* bytes = reinterpret_cast<const char*>(first);
      const int stride = static_cast<int>(sizeof(ImDrawVert));
      SDL_Texture* texture = TextureFor(static_cast<void*>(cmd.GetTexID()));
      SDL_RenderGeometryRaw(renderer_, texture, reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)),
                            stride, reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)), stride,
                            reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)), stride,
                            list.VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                            static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // A null rectangle turns clipping off again if it was off before.
  SDL_RenderSetClipRect(renderer_, hadClip ? &previousClip : nullptr);
}

}  // namespace engine
