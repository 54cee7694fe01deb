#pragma once
#include <nlohmann/json_fwd.hpp>

class Updater;

namespace vesper_app {

// The update driver's verify mode and time budget from "updater"; absent keys keep the scene's values.
void ApplyUpdaterSettings(const nlohmann::json& settings, Updater& updater);

}  // namespace vesper_app
