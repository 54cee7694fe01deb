#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Expected.h"

namespace vesper_app {

// Makes sure the app can write under `root`: creates it and its three folders (persistent data,
// temporary cache, app data) and writes and removes a probe file in each. A failure carries one line
// naming the folder and the cause.
engine::Status PrepareDataFolder(const std::filesystem::path& root);

}  // namespace vesper_app
