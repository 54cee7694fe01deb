#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Vesper {
// Registers the component types that the launch scene's file names.
void RegisterLaunchComponents(engine::ComponentRegistry& registry);
}  // namespace Vesper
