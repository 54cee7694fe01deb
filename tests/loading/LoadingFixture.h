#pragma once

// An engine on a manual clock whose Updater pumps a version manager, with content packed by
// vesper-pack in the test: an asset folder written from a map of files, a bundle description,
// and the packer's output as the app package (or copied into the download folder, or served
// by a development server on 127.0.0.1).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "support/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/AssetMgr.h"
#include "resources/Bundle.h"
#include "resources/Updater.h"
#include "resources/WebGLDownloadFilesHandler.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/VersionList.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/AssetAliases.h"
#include "versioning/manager/VersionManager.h"
#include "support/TempFolder.h"

namespace testing_support {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class LoadingFixture : public ::testing::Test, public EngineFixture {
 protected:
  testing_support::TempFolder temp{"loading"};
  const fs::path dir = temp.path();
  std::unique_ptr<versioning::VersionManager> versions;
  testing_support::LogCapture log{*engine};

  void TearDown() override {
    engine.reset();
    versions.reset();  // empties the static caches through the loading side's shutdown
    Bundle::AutoUpdate = true;
    Bundle::customLoader = nullptr;
    versioning::AssetAliases::ClearHooks();
  }

  // Packs `files` into dir/<label>/Android with vesper-pack; `bundles` is the description's
  // "bundles" array (JSON). Returns that Android folder.
  fs::path Pack(const Files& files, const std::string& bundles, const std::string& label = "v1",
                long long timestamp = 1000, int bundleOffset = 0) {
    const fs::path assets = dir / ("assets-" + label);
    fs::remove_all(assets);
    for (const auto& [path, bytes] : files) {
      fs::create_directories((assets / path).parent_path());
      std::ofstream(assets / path, std::ios::binary) << bytes;
    }
    const fs::path description = dir / ("builds-" + label + ".json");
    std::ofstream(description) << R"({"settings": {"bundleOffset": )" << bundleOffset << R"(}, "bundles": )" << bundles
                               << "}";
    const fs::path out = dir / label;
    const std::string command = std::string(VESPER_BUILD_DIR) + "/bin/vesper-pack --assets '" + assets.string() +
                                "' --builds '" + description.string() + "' --out '" + out.string() + "' --timestamp " +
                                std::to_string(timestamp) + " > '" + (dir / "pack.log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "pack.log");
    return out / "Android";
  }

  versioning::VersionSettings Settings(const fs::path& package) const {
    versioning::VersionSettings settings;
    settings.packageDir = package;
    settings.downloadDir = dir / "persistent" / "DLC";
    settings.temporaryDir = dir / "cache";
    return settings;
  }

  // A version manager over `settings` with its local version data read, pumped by an Updater.
  void Start(versioning::VersionSettings settings) {
    versions = std::make_unique<versioning::VersionManager>(std::move(settings));
    scene().CreateObject("Updater").AddComponent<Updater>();  // logs into the engine log from now on
    const engine::Status loaded = versions->LoadLocalVersionData();
    ASSERT_TRUE(loaded) << loaded.error();
    Bundle::Install(*versions);
  }
  void StartWithPackage(const fs::path& package) { Start(Settings(package)); }

  versioning::AssetLoading& Loading() { return versioning::AssetLoading::Of(*versions); }

  // The record of a bundle by name in the manifest of a packed folder.
  static versioning::ManifestBundle BundleRecord(const fs::path& android, const std::string& name) {
    auto list = versioning::ReadVersionListFile(android / "versions.json");
    EXPECT_TRUE(list) << list.error();
    auto manifest = versioning::ReadManifestFile(android / list->data.at(0).file);
    EXPECT_TRUE(manifest) << manifest.error();
    for (const auto& bundle : manifest->bundles)
      if (bundle.name == name) return bundle;
    ADD_FAILURE() << "no bundle " << name;
    return {};
  }

  // Steps frames until `condition` holds or the real-time limit passes (downloads and asset
  // workers run on real threads).
  bool RunUntil(const std::function<bool()>& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  size_t CountLog(const std::string& line) const { return log.CountLines(line); }
  size_t CountLogContaining(const std::string& part) const { return log.CountLinesContaining(part); }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

}  // namespace testing_support
