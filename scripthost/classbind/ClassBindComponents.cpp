/*
 * Registers the binder and its manager under the names by which scene and template files refer to
 * them.
 */
#include "scripthost/classbind/ClassBindComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "scripthost/classbind/ClassBind.h"
#include "scripthost/classbind/ClassBindMgr.h"

namespace scripthost {

void RegisterClassBindComponents(engine::ComponentRegistry& registry) {
  registry.Register<ClassBind>("ClassBind");
  registry.Register<ClassBindMgr>("ClassBindMgr");
}

}  // namespace scripthost
