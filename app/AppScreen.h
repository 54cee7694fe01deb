#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ImmediateDialogPresenter.h"
#include "engine/core/Expected.h"
#include "engine/window/DisplayWindow.h"

namespace engine {
class Engine;
class ImmediateGui;
class DisplayWindow;
class HeadlessCanvasPainter;
}  // namespace engine

namespace vesper_app {

// The app's screen. The immediate-mode GUI always runs (GUI components work headless too); with a
// window wanted and a display there, the window shows the canvas UI and the GUI and puts the update
// dialogs on screen. Make it after the engine and before the launch scene loads (the window sizes the
// engine's screen, which the scene's layout reads on creation); it goes before the engine.
class AppScreen {
 public:
  // With `wantWindow`, opens the window (`window`: its title and size); when that fails, writes one line
  // saying why to `notices`. With `picture`, a headless screen is drawn too (canvas UI, CJK font) so that it
  // can be saved.
  AppScreen(engine::Engine& engine, bool wantWindow, std::FILE* notices, bool picture = false,
            const engine::WindowOptions& window = {});
  ~AppScreen();

  bool windowed() const { return window_ != nullptr; }
  engine::ImmediateGui& gui() { return *gui_; }
  // In window mode, shows `dialogs` on screen and returns true; headless it returns false and the
  // caller answers them another way. `dialogs` must outlive this screen.
  bool PresentDialogs(versioning::Dialogs& dialogs);
  // Writes the last frame's screen to a PNG.
  engine::Status SaveScreenshot(const std::filesystem::path& file) const;

 private:
  std::unique_ptr<engine::ImmediateGui> gui_;
  std::unique_ptr<engine::DisplayWindow> window_;
  std::unique_ptr<engine::HeadlessCanvasPainter> painter_;
  std::unique_ptr<ImmediateDialogPresenter> dialogs_;
};

}  // namespace vesper_app
