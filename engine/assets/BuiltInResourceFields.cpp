/*
 * Adds JSON setters for the sprite and overrideSprite fields of Image, both going through
 * ReadSprite, which looks the path up in the built-in resources.
 */
#include "engine/assets/BuiltInResourceFields.h"

#include <string>

#include "engine/assets/BuiltInResources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Null clears the reference, a string replaces it, and a value of another type is reported and
// leaves it as it was. A path that yields no sprite is reported too, but the old reference is
// already gone by then.
void ReadSprite(ObjectRef<Sprite>& out, const nlohmann::json& value, const FieldContext& ctx) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  if (!value.is_string()) {
    ctx.Problem("expected the path of a built-in sprite");
    return;
  }
  // The built-in resources keep the sprite for the engine's life.
  out = BuiltInResources::Current().LoadSprite(value.get<std::string>()).get();
  if (!out) ctx.Problem("no built-in sprite " + value.get<std::string>());
}

}  // namespace

void RegisterBuiltInResourceFields(ComponentRegistry& registry) {
  auto image = registry.Extend<Image>("Image");
  if (!image) return;
  image
      ->Setter("sprite",
               [](Image& i, const nlohmann::json& v, const FieldContext& ctx) { ReadSprite(i.sprite, v, ctx); })
      .Setter("overrideSprite",
              [](Image& i, const nlohmann::json& v, const FieldContext& ctx) { ReadSprite(i.overrideSprite, v, ctx); });
}

}  // namespace engine
