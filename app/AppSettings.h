#pragma once
#include <nlohmann/json_fwd.hpp>

#include "versioning/manager/VersionSettings.h"

class Updater;
namespace engine {
struct AppInfo;
}

namespace vesper_app {

// The version manager's settings: folders from the app's information, the rest from the build
// settings ("download": parallelism, retries; "versionListPublicKey").
versioning::VersionSettings VersionSettingsFrom(const nlohmann::json& settings, const engine::AppInfo& app);
// The update driver's verify mode and time budget from "updater"; absent keys keep the scene's values.
void ApplyUpdaterSettings(const nlohmann::json& settings, Updater& updater);

}  // namespace vesper_app
