#pragma once

namespace engine {
class ComponentRegistry;
}

namespace scripthost {

// Makes "ClassBind" and "ClassBindMgr" available to scene and template files.
void RegisterClassBindComponents(engine::ComponentRegistry& registry);

}  // namespace scripthost
