/*
 * Builds the GUI together with either a window or, when none is wanted or opening it fails, a
 * headless setup with an optional painter. A null window_ marks headless from then on:
 * PresentDialogs refuses and leaves the answers to its caller.
 */
#include "app/AppScreen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/DisplayWindow.h"
#include "engine/window/ScreenCapture.h"

namespace vesper_app {

AppScreen::AppScreen(engine::Engine& engine, bool wantWindow, std::FILE* notices, bool picture,
                     const engine::WindowOptions& window) {
  if (wantWindow) {
    gui_ = std::make_unique<engine::ImmediateGui>(engine);
    auto opened = engine::DisplayWindow::Open(engine, *gui_, window);
    if (opened)
      window_ = std::move(*opened);
    else
      std::fprintf(notices, "vesper: no window (%s); running headless\n", opened.error().c_str());
  }
  if (!window_) {
    // Nothing is shown headless unless a picture is wanted: the built-in font spares building
    // thousands of CJK glyphs.
    gui_.reset();
    engine::GuiFontOptions fonts;
    fonts.loadCjkFont = picture;
    gui_ = std::make_unique<engine::ImmediateGui>(engine, fonts);
    if (picture) painter_ = std::make_unique<engine::HeadlessCanvasPainter>(engine, *gui_);
  }
}

engine::Status AppScreen::SaveScreenshot(const std::filesystem::path& file) const {
  return engine::SaveScreenshot(*gui_, file);
}

// The presenter unsubscribes from the GUI in its destructor, and the window and the painter were
// made on that GUI, so gui_ goes last.
AppScreen::~AppScreen() {
  dialogs_.reset();
  painter_.reset();
  window_.reset();
  gui_.reset();
}

bool AppScreen::PresentDialogs(versioning::Dialogs& dialogs) {
  if (!window_) return false;
  dialogs_ = std::make_unique<ImmediateDialogPresenter>(*gui_, dialogs);
  return true;
}

}  // namespace vesper_app
