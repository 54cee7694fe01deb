#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Expected.h"

namespace engine {

// The layout an atlas entry describes (JSON):
//   {"tag": "ui", "texture": "Assets/Res/Atlas/ui.png",
//    "sprites": [{"name": "btn", "x": 0, "y": 0, "width": 32, "height": 16, "pivot": [0.5, 0.5]}]}
// Rectangles are in pixels from the texture's lower-left corner; "pivot" is optional (centre);
// "tag" defaults to the entry's file name without extension. The texture lives in the same bundle.
struct SpriteAtlasLayout {
  struct Item {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
  };
  std::string tag;
  std::string texture;
  std::vector<Item> sprites;
};

Expected<SpriteAtlasLayout> ParseSpriteAtlasLayout(const nlohmann::json& doc, std::string defaultTag);

// Sprites cut from one texture, found by name.
class SpriteAtlas : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::SpriteAtlas;

  // Fails when a sprite's rectangle is empty or lies outside the texture.
  static Expected<std::shared_ptr<SpriteAtlas>> Create(std::string name, std::string path,
                                                       const SpriteAtlasLayout& layout,
                                                       std::shared_ptr<Texture> texture);

  const std::string& tag() const { return tag_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // The sprite of that name, or empty.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;

  SpriteAtlas(std::string name, std::string path, std::string tag, std::shared_ptr<Texture> texture)
      : Asset(std::move(name), std::move(path), kAssetType),
        tag_(std::move(tag)),
        texture_(std::move(texture)) {}

 protected:
  // The sprites are the atlas's own and go with it; the texture belongs to the bundle.
  void ReleaseContent() override;

 private:
  std::string tag_;
  std::shared_ptr<Texture> texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
