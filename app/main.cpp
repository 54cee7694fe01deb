/*
 * Turns the command line into options and maps the outcome to an exit status: 2 for a parse error,
 * 0 for help, else RunVesper's result.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/VesperApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = vesper_app::ParseAppOptions(args);
  if (!options) {
    std::fprintf(stderr, "vesper: %s\n%s", options.error().c_str(), vesper_app::AppUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", vesper_app::AppUsage().c_str());
    return 0;
  }
  return vesper_app::RunVesper(*options);
}
