/*
 * Fills the given registry with pairs of a text name and a component class, and leaves the UI and
 * class-bind components to their own registration functions.
 */
#include "launch/LaunchComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "launch/GM.h"
#include "launch/LoadingView.h"
#include "launch/Main.h"
#include "launch/ShowFps.h"
#include "resources/Benchmark.h"
#include "resources/CustomLoader.h"
#include "resources/Updater.h"
#include "scripthost/classbind/ClassBindComponents.h"
#include "sdk/SharingComponent.h"

namespace Vesper {

void RegisterLaunchComponents(engine::ComponentRegistry& registry) {
  engine::RegisterUIComponents(registry);
  registry.Register<Main>("Main");
  registry.Register<LoadingView>("LoadingView");
  // Besides the type, this binds the member `enable` under a text name, so it can be reached
  // through the registry.
  registry.Register<GM>("GM").Field("enable", &GM::enable);
  registry.Register<ShowFps>("ShowFps");
  registry.Register<Updater>("Updater");
  registry.Register<Benchmark>("Benchmark");
  registry.Register<CustomLoader>("CustomLoader");
  registry.Register<sdk::SharingComponent>("SharingComponent");
  scripthost::RegisterClassBindComponents(registry);
}

}  // namespace Vesper
