#pragma once
#include <nlohmann/json_fwd.hpp>

class Updater;
namespace Vesper {
class LogClock;
}

namespace vesper_app {

// The update driver's verify mode and time budget from "updater"; absent keys keep the scene's values.
void ApplyUpdaterSettings(const nlohmann::json& settings, Updater& updater);
// The log's culture from "logCulture" ("invariant", "en-US" or "zh-CN"); when the setting is absent,
// the system's locale decides (LC_ALL, LC_TIME, LANG). An unknown name is a warning and invariant.
void ApplyLogCultureSetting(const nlohmann::json& settings, Vesper::LogClock& clock);

}  // namespace vesper_app
