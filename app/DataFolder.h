#pragma once
#include <filesystem>
#include <string>

namespace vesper_app {

// Makes sure the app can write under `root`: creates it and its three folders (persistent data,
// temporary cache, app data) and writes and removes a probe file in each. On failure returns false
// and puts one line naming the folder and the cause in `error`.
bool PrepareDataFolder(const std::filesystem::path& root, std::string& error);

}  // namespace vesper_app
