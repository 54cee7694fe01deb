#include "app/AppScreen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/DisplayWindow.h"

namespace vesper_app {

AppScreen::AppScreen(engine::Engine& engine, bool wantWindow, std::FILE* notices) {
  std::string whyNot;
  if (wantWindow) {
    gui_ = std::make_unique<engine::ImmediateGui>(engine);
    window_ = engine::DisplayWindow::Open(engine, *gui_, engine::WindowOptions{}, &whyNot);
    if (!window_) std::fprintf(notices, "vesper: no window (%s); running headless\n", whyNot.c_str());
  }
  if (!window_) {
    // Nothing is shown headless: the built-in font spares building thousands of CJK glyphs.
    gui_.reset();
    engine::GuiFontOptions fonts;
    fonts.loadCjkFont = false;
    gui_ = std::make_unique<engine::ImmediateGui>(engine, fonts);
  }
}

AppScreen::~AppScreen() {
  dialogs_.reset();
  window_.reset();
  gui_.reset();
}

bool AppScreen::PresentDialogs(versioning::Dialogs& dialogs) {
  if (!window_) return false;
  dialogs_ = std::make_unique<ImmediateDialogPresenter>(*gui_, dialogs);
  return true;
}

}  // namespace vesper_app
