#pragma once

namespace engine {

class ComponentRegistry;

// Lets scene and template files give images a built-in sprite: {"type": "Image", "fields": {"sprite":
// "Texture/RO_lv0"}} (and "overrideSprite"). Call after the UI types are registered.
void RegisterBuiltInResourceFields(ComponentRegistry& registry);

}  // namespace engine
