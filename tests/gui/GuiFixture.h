#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/gui/ImmediateGui.h"
#include "support/LogCapture.h"

namespace testing_support {

// An engine on a manual clock with the immediate-mode GUI (built-in font unless told otherwise) and the
// engine log captured.
struct GuiFixture : EngineFixture {
  std::unique_ptr<engine::ImmediateGui> gui;
  LogCapture log{*engine};

  explicit GuiFixture(engine::GuiFontOptions fonts = LatinOnly()) {
    gui = std::make_unique<engine::ImmediateGui>(*engine, std::move(fonts));
  }
  ~GuiFixture() { gui.reset(); }

  static engine::GuiFontOptions LatinOnly() {
    engine::GuiFontOptions options;
    options.loadCjkFont = false;
    return options;
  }
  bool LoggedContaining(engine::LogType type, const std::string& part) const {
    return log.LoggedContaining(type, part);
  }
};

}  // namespace testing_support
