#pragma once

namespace engine {
class ComponentRegistry;
}

namespace cardtable {

// Registers the card table's components (and the event trigger for the hot-fix module) under their
// scene-file names, and the built-in sprite fields of images. Call after the UI types are registered.
void RegisterCardTableComponents(engine::ComponentRegistry& registry);

}  // namespace cardtable
