/*
 * Turns an atlas description into sprites that share one texture. ParseSpriteAtlasLayout checks
 * the JSON and yields a plain layout without needing the texture; SpriteAtlas::Create then checks
 * a layout against the real texture size and builds the sprites. Either step fails as a whole on
 * the first bad sprite.
 */
#include "engine/assets/SpriteAtlas.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Leaves out untouched when the key is missing or its value is not a number.
bool ReadNumber(const nlohmann::json& item, const char* key, float& out) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_number()) return false;
  out = it->get<float>();
  return true;
}

}  // namespace

Expected<SpriteAtlasLayout> ParseSpriteAtlasLayout(const nlohmann::json& doc, std::string defaultTag) {
  using Result = Expected<SpriteAtlasLayout>;
  if (!doc.is_object()) return Result::Failure("a sprite atlas is a JSON object");
  SpriteAtlasLayout layout;
  layout.tag = doc.value("tag", std::move(defaultTag));
  auto texture = doc.find("texture");
  if (texture == doc.end() || !texture->is_string()) return Result::Failure("the sprite atlas names no \"texture\"");
  layout.texture = texture->get<std::string>();
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_array()) return Result::Failure("the sprite atlas has no \"sprites\" array");
  for (const auto& item : *sprites) {
    SpriteAtlasLayout::Item sprite;
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
      return Result::Failure("a sprite of the atlas has no name");
    sprite.name = item["name"].get<std::string>();
    if (!ReadNumber(item, "x", sprite.rect.x) || !ReadNumber(item, "y", sprite.rect.y) ||
        !ReadNumber(item, "width", sprite.rect.width) || !ReadNumber(item, "height", sprite.rect.height))
      return Result::Failure("sprite " + sprite.name + " needs numeric x, y, width and height");
    // The pivot is optional: without one the Item keeps its initial pivot, but a malformed one
    // fails the atlas.
    if (auto pivot = item.find("pivot"); pivot != item.end()) {
      if (!pivot->is_array() || pivot->size() != 2 || !(*pivot)[0].is_number() || !(*pivot)[1].is_number())
        return Result::Failure("sprite " + sprite.name + ": pivot must be [x, y]");
      sprite.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
    }
    layout.sprites.push_back(std::move(sprite));
  }
  return layout;
}

Expected<std::shared_ptr<SpriteAtlas>> SpriteAtlas::Create(std::string name, std::string path,
                                                           const SpriteAtlasLayout& layout,
                                                           std::shared_ptr<Texture> texture) {
  using Result = Expected<std::shared_ptr<SpriteAtlas>>;
  if (!IsAlive(texture)) return Result::Failure("the atlas texture " + layout.texture + " is not loaded");
  // The rectangles are checked before the atlas is made. Touching the edge is allowed: in a
  // texture 64 wide, x 48 with width 16 ends at 64 and passes, while width 17 ends at 65 and
  // fails. Empty rectangles are refused.
  for (const auto& item : layout.sprites) {
    const Rect r = item.rect;
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > texture->width() ||
        r.y + r.height > texture->height())
      return Result::Failure("sprite " + item.name + " lies outside the atlas texture");
  }
  auto atlas = std::make_shared<SpriteAtlas>(std::move(name), path, layout.tag, texture);
  for (const auto& item : layout.sprites)
    atlas->sprites_.push_back(std::make_shared<Sprite>(item.name, path, texture, item.rect, item.pivot));
  return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  // With duplicate names the first live sprite in layout order wins; a destroyed one is skipped.
  for (const auto& sprite : sprites_)
    if (sprite->name() == name && IsAlive(sprite)) return sprite;
  return nullptr;
}

void SpriteAtlas::ReleaseContent() {
  // Callers may still hold these sprites, so clearing the list alone would leave them alive and
  // holding the texture; destroying each makes it release its own reference.
  for (auto& sprite : sprites_) sprite->Destroy();
  sprites_.clear();
  texture_.reset();
}

}  // namespace engine
