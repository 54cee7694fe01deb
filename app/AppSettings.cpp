#include "app/AppSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/AppInfo.h"
#include "engine/core/EngineLog.h"
#include "resources/Updater.h"

namespace vesper_app {

versioning::VersionSettings VersionSettingsFrom(const nlohmann::json& settings, const engine::AppInfo& app) {
  versioning::VersionSettings vs;
  vs.packageDir = app.packagePath / app.platformFolder;
  vs.downloadDir = app.persistentDataPath / "DLC";
  vs.temporaryDir = app.temporaryCachePath;
  vs.platformFolder = app.platformFolder;
  vs.webPlayer = app.isWebPlayer;
  vs.signingPublicKey = settings.value("versionListPublicKey", std::string());
  if (auto d = settings.find("download"); d != settings.end() && d->is_object()) {
    vs.download.parallelism = std::max(1, d->value("parallelism", vs.download.parallelism));
    vs.download.maxRetries = std::max(0, d->value("retries", vs.download.maxRetries));
    vs.download.caFile = d->value("caFile", vs.download.caFile);
  }
  return vs;
}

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
  if (auto slice = u->find("maxUpdateTimeSlice"); slice != u->end() && slice->is_number() && *slice > 0)
    updater.maxUpdateTimeSlice = slice->get<float>();
}

}  // namespace vesper_app
