#pragma once
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ChildProcess.h"

namespace app_test {

// The build's programs and its assembled package.
inline const std::string kVesper = std::string(VESPER_BUILD_DIR) + "/bin/vesper";
inline const std::string kDevServer = std::string(VESPER_BUILD_DIR) + "/bin/vesper-devserver";
inline const std::string kPack = std::string(VESPER_BUILD_DIR) + "/bin/vesper-pack";
inline const std::filesystem::path kPackage = VESPER_PACKAGE_DIR;

// Server content made from a content folder by vesper-pack.
struct ContentToPack {
  std::filesystem::path from;                  // the content folder to start from (copied, left as it is)
  std::map<std::string, std::string> changes;  // path in the folder -> new bytes
  nlohmann::json builds;                       // the build description; null: the folder's own builds.json
  long long timestamp = 1000;
  bool signedList = true;  // with the build's development key, whose public key the package's settings carry
};

// Copies `content.from` to `assets`, writes the changes over it and packs it into `out` (out/Android).
// "" when it packed, else why not (with vesper-pack's output).
inline std::string PackContent(const ContentToPack& content, const std::filesystem::path& assets,
                               const std::filesystem::path& out) {
  namespace fs = std::filesystem;
  fs::remove_all(assets);
  fs::create_directories(assets.parent_path());
  fs::copy(content.from, assets, fs::copy_options::recursive);
  for (const auto& [path, bytes] : content.changes) WriteFile(assets / path, bytes);
  if (!content.builds.is_null()) WriteFile(assets / "builds.json", content.builds.dump());
  const fs::path log = assets.parent_path() / (assets.filename().string() + "-pack.log");
  const std::string command = kPack + (content.signedList ? "" : " --unsigned") + " --assets '" + assets.string() +
                              "' --builds '" + (assets / "builds.json").string() + "' --out '" + out.string() +
                              "' --timestamp " + std::to_string(content.timestamp) + " > '" + log.string() + "' 2>&1";
  if (std::system(command.c_str()) == 0) return "";
  return "vesper-pack failed: " + ReadFile(log);
}

}  // namespace app_test
