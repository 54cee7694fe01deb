#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/gui/ImmediateGui.h"

namespace testing_support {

// An engine on a manual clock with the immediate-mode GUI (built-in font unless told otherwise) and the
// engine log captured.
struct GuiFixture : EngineFixture {
  std::unique_ptr<engine::ImmediateGui> gui;
  std::vector<std::pair<engine::LogType, std::string>> records;

  explicit GuiFixture(engine::GuiFontOptions fonts = LatinOnly()) {
    engine->log().Subscribe(
        [this](const std::string& m, const std::string&, engine::LogType t) { records.emplace_back(t, m); });
    gui = std::make_unique<engine::ImmediateGui>(*engine, std::move(fonts));
  }
  ~GuiFixture() { gui.reset(); }

  static engine::GuiFontOptions LatinOnly() {
    engine::GuiFontOptions options;
    options.loadCjkFont = false;
    return options;
  }
  bool LoggedContaining(engine::LogType type, const std::string& part) const {
    for (const auto& [t, m] : records)
      if (t == type && m.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace testing_support
