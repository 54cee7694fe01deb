// Content packed by the packer opens and loads through the engine's asset bundles.

#include <gtest/gtest.h>

#include <sstream>

#include "TestImages.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/RawBytesAsset.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/bundle/FileBytes.h"
#include "tools/pack/ContentPacker.h"

using namespace engine;

TEST(PackedContent, EveryManifestAssetLoadsFromItsBundle) {
  testing_support::TempFolder dir;
  auto put = [&](const std::string& path, const engine::Bytes& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomically(dir / ("assets/" + path), bytes));
  };
  auto text = [](std::string_view s) { return engine::Bytes(s.begin(), s.end()); };
  put("Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", text("MZ hot-fix"));
  put("Assets/Res/Atlas/ui.png", EncodePng(4, 4, 0x11223344));
  put("Assets/Res/Atlas/ui.spriteatlas",
      text(
          R"({"texture": "Assets/Res/Atlas/ui.png", "sprites": [{"name": "a", "x": 0, "y": 0, "width": 2, "height": 2}]})"));
  put("Assets/Res/Prefabs/Card.prefab", text(R"({"name": "Card", "root": {"name": "Card"}})"));
  ASSERT_TRUE(engine::WriteFileAtomically(dir / "builds.json", std::string_view(R"({
    "settings": {"bundleOffset": 8},
    "bundles": [{"name": "hotfix", "folders": ["Assets/AssetPackage"]}, {"name": "res", "folders": ["Assets/Res"]}]
  })")));

  std::ostringstream log;
  auto packed = pack::PackContent({dir / "assets", dir / "builds.json", dir / "out", std::nullopt, 1}, log);
  ASSERT_TRUE(packed) << packed.error();
  const versioning::Manifest& manifest = packed->manifests.at(0);
  ASSERT_EQ(manifest.assets.size(), 4u);
  for (const auto& asset : manifest.assets) {
    const auto& record = manifest.bundles[asset.bundle];
    auto bundle = AssetBundle::Open(packed->platformDir / record.NameWithHash(), record.offset);
    ASSERT_TRUE(bundle) << bundle.error();
    auto object = (*bundle)->LoadAsset(asset.path, AssetType::Any);
    EXPECT_TRUE(object && IsAlive(*object)) << asset.path << ": " << object.error();
    (*bundle)->Unload(true);
  }

  auto res = AssetBundle::Open(packed->platformDir / manifest.bundles[1].NameWithHash(), 8);
  ASSERT_TRUE(res) << res.error();
  auto atlas = (*res)->LoadAsset<SpriteAtlas>("Assets/Res/Atlas/ui.spriteatlas", AssetType::SpriteAtlas);
  ASSERT_TRUE(atlas) << atlas.error();
  EXPECT_EQ((*atlas)->GetSprite("a")->texture()->PixelAt(3, 3), 0x11223344u);
}
