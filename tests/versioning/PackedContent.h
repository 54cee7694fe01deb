/*
 * Gives tests real packed content to work on. A test takes the default ContentVersion or changes a
 * few of its fields, and PackVersion writes the files under `work`, puts the version into the
 * build description and runs the packer in the test's own process. The PackResult it returns tells
 * the test the file names, sizes and hashes to expect.
 */
#pragma once

// Content for version tests: an asset folder written from a map of files and packed with the
// content packer into OUT/Android/ (bundles "ui", "common", "hotfix"; one build "base").

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/pack/ContentPacker.h"

namespace testing_support {

struct ContentVersion {
  std::string version = "1.0.0";
  std::int64_t timestamp = 1000;
  std::map<std::string, std::string> files = {
      {"Assets/Res/UI/Login.txt", "login v1"},
      {"Assets/Res/UI/Hall.txt", std::string(5000, 'h')},
      {"Assets/Res/Common/Strings.txt", "common strings"},
      {"Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", std::string(3000, 'x')},
  };
};

inline const char* kBuildDescription = R"({
  "bundles": [
    {"name": "ui", "folders": ["Assets/Res/UI"]},
    {"name": "common", "folders": ["Assets/Res/Common"]},
    {"name": "hotfix", "folders": ["Assets/AssetPackage/HotFixDll"]}
  ],
  "builds": [{"name": "base", "version": "VERSION", "bundles": ["ui", "common", "hotfix"]}]
})";

// Packs `content` into out/Android; `work` holds the asset folder and the build description.
inline pack::PackResult PackVersion(const std::filesystem::path& work, const std::filesystem::path& out,
                                    const ContentVersion& content,
                                    std::optional<std::filesystem::path> key = std::nullopt) {
  namespace fs = std::filesystem;
  // The version is part of the folder name, so several versions can share one `work` folder.
  const fs::path assets = work / ("assets-" + content.version);
  // Files left by an earlier call with the same version would otherwise be packed too.
  fs::remove_all(assets);
  for (const auto& [path, bytes] : content.files) {
    fs::create_directories((assets / path).parent_path());
    std::ofstream(assets / path, std::ios::binary) << bytes;
  }
  std::string description = kBuildDescription;
  // The search is case-sensitive, so it passes over the lowercase key and finds the placeholder,
  // which is 7 characters long.
  description.replace(description.find("VERSION"), 7, content.version);
  const fs::path builds = work / ("builds-" + content.version + ".json");
  std::ofstream(builds) << description;
  pack::PackOptions options{assets, builds, out, key, content.timestamp};
  std::ostringstream log;
  auto result = pack::PackContent(options, log);
  // gtest's ASSERT macros need a void function, so a failure leaves here as an exception that
  // carries the packer's log.
  if (!result) throw std::runtime_error("packing failed: " + result.error() + "\n" + log.str());
  return result.value();
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The {} is the end-of-stream iterator. A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
