/*
 * Fills an AppInfo with fixed subfolders of one root; it only builds paths, creates no folders and
 * leaves the platform fields at their defaults.
 */
#include "engine/core/AppInfo.h"

namespace engine {

AppInfo AppInfo::UnderDataRoot(const std::filesystem::path& root, const std::filesystem::path& package,
                               std::string version) {
  AppInfo info;
  info.version = std::move(version);
  info.persistentDataPath = root / "persistent";
  info.temporaryCachePath = root / "cache";
  info.dataPath = root / "appdata";
  info.packagePath = package;
  return info;
}

}  // namespace engine
