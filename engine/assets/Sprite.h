#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

// A rectangle of a texture, with a pivot (0..1 in each axis, from the rectangle's lower-left).
class Sprite : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::Sprite;

  Sprite(std::string name, std::string path, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot)
      : Asset(std::move(name), std::move(path), kAssetType),
        texture_(std::move(texture)),
        rect_(rect),
        pivot_(pivot) {}

  // Empty after Destroy.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }

 protected:
  void ReleaseContent() override { texture_.reset(); }

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
};

}  // namespace engine
