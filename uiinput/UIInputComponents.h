#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Vesper {
// Registers the UI event hub and the press, click and resize helpers under their scene-file names.
void RegisterUIInputComponents(engine::ComponentRegistry& registry);
}  // namespace Vesper
