#pragma once

namespace engine {
class ComponentRegistry;
// Registers the UI element types under their scene-file names.
void RegisterUIComponents(ComponentRegistry& registry);
}  // namespace engine
