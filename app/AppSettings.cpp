/*
 * Copies settings from the parsed JSON into the update driver and the log clock, leaving the
 * driver's current value wherever an entry is absent or unusable.
 */
#include "app/AppSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "launch/LogClock.h"
#include "resources/Updater.h"

namespace vesper_app {

void ApplyUpdaterSettings(const nlohmann::json& settings, Updater& updater) {
  auto u = settings.find("updater");
  if (u == settings.end() || !u->is_object()) return;
  if (auto mode = u->find("verifyMode"); mode != u->end()) {
    if (*mode == "Size" || *mode == 0)
      updater.verifyMode = versioning::VerifyMode::Size;
    else if (*mode == "Hash" || *mode == 1)
      updater.verifyMode = versioning::VerifyMode::Hash;
    else
      engine::log::Error("Settings: updater.verifyMode is Size or Hash");
  }
  // is_number comes first because the JSON library also orders values of different types, so a
  // string would pass the > 0 test.
  if (auto slice = u->find("maxUpdateTimeSlice"); slice != u->end() && slice->is_number() && *slice > 0)
    updater.maxUpdateTimeSlice = slice->get<float>();
}

void ApplyLogCultureSetting(const nlohmann::json& settings, Vesper::LogClock& clock) {
  auto culture = settings.find("logCulture");
  if (culture == settings.end()) {
    clock.set_culture(Vesper::LogClock::CultureOfLocale(Vesper::LogClock::SystemLocale()));
    return;
  }
  // The type is checked before get<std::string>(), which throws for anything but a string.
  if (!culture->is_string() || !clock.SetCultureName(culture->get<std::string>())) {
    engine::log::Warning("Unknown logCulture " + culture->dump() + "; using invariant");
    clock.set_culture(Vesper::LogCulture::Invariant);
  }
}

}  // namespace vesper_app
