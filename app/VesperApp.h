#pragma once
#include "app/AppOptions.h"

namespace vesper_app {

// Sets the engine up from the command line and the build settings, loads the launch scene and runs
// the frame loop; returns the exit status.
int RunVesper(const AppOptions& options);

}  // namespace vesper_app
