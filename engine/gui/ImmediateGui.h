#pragma once
#include <imgui.h>

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/gui/GuiFonts.h"
#include "engine/gui/GuiInput.h"

namespace engine {

class Engine;

// The engine's immediate-mode GUI: owns a Dear ImGui context and brackets the engine's GUI pass with
// it, so that components may draw GUI windows in OnImmediateGui. The frame begins at the start of the
// pass (display size from the engine's screen, time from the engine clock, queued input applied) and
// ends after it, producing draw data for a window to paint. Without a window the draw data is simply
// dropped: headless runs and tests use the GUI the same way. Destroy it before the engine.
class ImmediateGui {
 public:
  explicit ImmediateGui(Engine& engine, GuiFontOptions fonts = {});
  ~ImmediateGui();
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;

  GuiInput& input() { return input_; }
  ImGuiContext* context() const { return context_; }
  ImGuiIO& io() const;
  bool frameOpen() const { return frameOpen_; }
  // The last finished frame's draw data (valid until the next frame begins), or null.
  ImDrawData* drawData() const;
  ImFont* font() const;
  GuiFonts& fonts() { return fonts_; }
  long long framesRendered() const { return framesRendered_; }

  // Asks for the characters of `utf8` that the font lacks; they are added before the next frame.
  void RequireGlyphs(std::string_view utf8);

  // Right after a frame began: draw behind or above the components' windows.
  Event<>& frameBegun() { return frameBegun_; }
  // Just before it ends: the last windows of the frame (modal dialogs).
  Event<>& frameEnding() { return frameEnding_; }
  // The font atlas was (re)built, before a frame began: a renderer uploads its texture.
  Event<ImFontAtlas&>& fontsBuilt() { return fontsBuilt_; }

 private:
  void BeginFrame();
  void EndFrame();
  void MakeCurrent() const;

  Engine& engine_;
  ImGuiContext* context_ = nullptr;
  GuiFonts fonts_;
  GuiInput input_;
  bool frameOpen_ = false;
  bool rendered_ = false;
  long long framesRendered_ = 0;
  int beginSubscription_ = 0;
  int endSubscription_ = 0;
  Event<> frameBegun_, frameEnding_;
  Event<ImFontAtlas&> fontsBuilt_;
};

}  // namespace engine
