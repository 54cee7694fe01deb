#include "engine/gui/ImmediateGui.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Smallest frame duration handed to the GUI: it needs time to move forward every frame.
constexpr float kMinDeltaTime = 1e-5f;

void LogRecovery(void*, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log::Warning(std::string("GUI: ") + text);
}

}  // namespace

ImmediateGui::ImmediateGui(Engine& engine, GuiFontOptions fonts) : engine_(engine), fonts_(std::move(fonts)) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window layouts are not saved to the working folder
  io.LogFilename = nullptr;
  GuiInput::MapKeys(io);
  ImGui::StyleColorsDark();
  // Modal windows darken what lies behind them (the default lightens it, washing out dark screens).
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.55f);
  ImGui::GetStyle().ScaleAllSizes(std::max(1.0f, fonts_.pixelSize() / 16.0f));
  fonts_.Build(*io.Fonts);
  if (previous) ImGui::SetCurrentContext(previous);

  beginSubscription_ = engine_.guiPassBegin().Subscribe([this] { BeginFrame(); });
  endSubscription_ = engine_.guiPassEnd().Subscribe([this] { EndFrame(); });
  // Canvas text is drawn with this font: its layout (link hit tests) measures with it too.
  engine_.textMeasure().Install([this](std::string_view text, float size) {
    const ImFont* f = font();
    return f ? f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x
             : TextMeasure::Estimate(text, size);
  });
}

ImmediateGui::~ImmediateGui() {
  engine_.textMeasure().Reset();
  engine_.guiPassBegin().Unsubscribe(beginSubscription_);
  engine_.guiPassEnd().Unsubscribe(endSubscription_);
  ImGui::DestroyContext(context_);
}

void ImmediateGui::MakeCurrent() const { ImGui::SetCurrentContext(context_); }

ImGuiIO& ImmediateGui::io() const {
  MakeCurrent();
  return ImGui::GetIO();
}

ImDrawData* ImmediateGui::drawData() const {
  if (frameOpen_ || !rendered_) return nullptr;
  MakeCurrent();
  return ImGui::GetDrawData();
}

ImFont* ImmediateGui::font() const {
  ImFontAtlas& atlas = *io().Fonts;
  return atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
}

void ImmediateGui::RequireGlyphs(std::string_view utf8) {
  if (ImFont* f = font()) fonts_.Require(utf8, *f);
}

void ImmediateGui::BeginFrame() {
  if (frameOpen_) return;
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  if (fonts_.rebuildPending()) {
    fonts_.Build(*io.Fonts);
    fontsBuilt_.Invoke(*io.Fonts);
  }
  const Screen& screen = engine_.screen();
  io.DisplaySize =
      ImVec2(static_cast<float>(std::max(screen.width, 0)), static_cast<float>(std::max(screen.height, 0)));
  io.DeltaTime = std::max(engine_.time().unscaledDeltaTime(), kMinDeltaTime);
  input_.ApplyTo(io);
  ImGui::NewFrame();
  frameOpen_ = true;
  frameBegun_.Invoke();
}

void ImmediateGui::EndFrame() {
  if (!frameOpen_) return;
  MakeCurrent();
  try {
    frameEnding_.Invoke();
  } catch (const std::exception& e) {
    log::Exception(e.what());
  }
  // A component that threw between Begin and End (or forgot an End) leaves windows open; close them
  // with a warning instead of failing the frame.
  ImGui::ErrorCheckEndFrameRecover(&LogRecovery);
  ImGui::Render();
  frameOpen_ = false;
  rendered_ = true;
  ++framesRendered_;
}

}  // namespace engine
