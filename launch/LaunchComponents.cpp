#include "launch/LaunchComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "launch/LoadingView.h"
#include "launch/Main.h"
#include "resources/CustomLoader.h"
#include "resources/Updater.h"
#include "scripthost/classbind/ClassBindComponents.h"
#include "sdk/SharingComponent.h"

namespace Vesper {

void RegisterLaunchComponents(engine::ComponentRegistry& registry) {
  engine::RegisterUIComponents(registry);
  registry.Register<Main>("Main");
  registry.Register<LoadingView>("LoadingView");
  registry.Register<Updater>("Updater");
  registry.Register<CustomLoader>("CustomLoader");
  registry.Register<sdk::SharingComponent>("SharingComponent");
  scripthost::RegisterClassBindComponents(registry);
}

}  // namespace Vesper
