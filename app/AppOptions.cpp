#include "app/AppOptions.h"

#include <charconv>

namespace vesper_app {

std::string AppUsage() {
  return "usage: vesper [options]\n"
         "  --headless             run without a window (the loading view is mirrored to the terminal)\n"
         "  --frames N             stop after N frames (default: run until quit)\n"
         "  --until-state STATE    stop once the launch state machine reaches STATE (e.g. InitHotFix)\n"
         "  --data-dir DIR         root of every folder the app writes (default: ./vesper-data)\n"
         "  --package-dir DIR      the app package: scenes, localisation, built-in content\n"
         "  --config FILE          the build settings file (default: PACKAGE/settings.json)\n"
         "  --offline              skip the configuration server for this run\n"
         "  --server URL           configuration server base URL for this run\n"
         "  --answer confirm|cancel  answer every update dialog without asking\n"
         "  --help                 this text\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--offline") {
      options.offline = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      long long n = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      if (ec != std::errc() || end != v->data() + v->size() || n < 0) {
        error = "--frames takes a whole number of frames, not \"" + *v + "\"";
        return std::nullopt;
      }
      options.frames = n;
    } else if (arg == "--data-dir" || arg == "--package-dir" || arg == "--config" || arg == "--server" ||
               arg == "--answer" || arg == "--until-state") {
      auto v = value();
      if (!v) return std::nullopt;
      if (arg == "--until-state")
        options.untilState = *v;
      else if (arg == "--data-dir")
        options.dataDir = *v;
      else if (arg == "--package-dir")
        options.packageDir = *v;
      else if (arg == "--config")
        options.configFile = *v;
      else if (arg == "--server")
        options.serverUrl = *v;
      else if (*v == "confirm")
        options.answer = true;
      else if (*v == "cancel")
        options.answer = false;
      else {
        error = "--answer takes confirm or cancel, not \"" + *v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vesper_app
