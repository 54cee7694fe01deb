/*
 * Turns the command line into an AppOptions, or into a failure that says what is wrong, and
 * supplies the help text and the default data folder. ParseAppOptions reads the words once from
 * left to right and stops at the first bad one. An option given twice keeps its last value, except
 * --screenshot-at, which collects. Defaults that depend on other options are settled after the
 * loop, so the order of the options does not matter to them.
 */
#include <algorithm>
#include <cctype>
#include "app/AppOptions.h"

#include <charconv>
#include <cstdlib>

namespace vesper_app {

// A variable that is set but empty counts as unset. The last resort is a relative path, so it
// lands in the working directory of the process.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vesper";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/vesper";
  return "vesper-data";
}

namespace {

// Splits at the first colon, so the file name may hold more of them: 3:a:b.png is frame 3 and file
// a:b.png. A missing colon, an empty file name or a bad frame gives nullopt.
std::optional<AppOptions::Shot> ParseShot(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
  long long frame = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + colon, frame);
  // from_chars stops at the first character it cannot use, so end must reach the colon: 12x:a.png
  // stops at x and is refused. A number too large for long long sets ec.
  if (ec != std::errc() || end != text.data() + colon || frame < 1) return std::nullopt;
  return AppOptions::Shot{frame, text.substr(colon + 1)};
}

}  // namespace

// Calls DefaultDataDir while building the text, so the help names the folder this environment
// gives.
std::string AppUsage() {
  return "usage: vesper [options]\n"
         "  --headless             run without a window (the loading view is mirrored to the terminal)\n"
         "  --frames N             stop after N frames (default: run until quit)\n"
         "  --until-state STATE    stop once the launch state machine reaches STATE (e.g. InitHotFix)\n"
         "  --data-dir DIR         root of every folder the app writes (default: $XDG_DATA_HOME/vesper, else\n"
         "                         ~/.local/share/vesper; here " +
         DefaultDataDir().string() +
         ")\n"
         "  --package-dir DIR      the app package: scenes, localisation, built-in content\n"
         "  --config FILE          the build settings file (default: PACKAGE/settings.json)\n"
         "  --offline              no network for this run: no configuration server, no version check\n"
         "  --server URL           configuration server base URL for this run\n"
         "  --answer confirm|cancel  answer every update dialog without asking\n"
         "  --screenshot FILE      after the last frame (--frames, default 1) write the screen to a PNG\n"
         "  --size WxH             the screen's size in pixels (headless) or the window's (e.g. 540x960)\n"
         "  --scene NAME           open the package's scene NAME (Scenes/NAME.scene.json) instead of the launch\n"
         "  --input FILE           feed the timed pointer, touch and key events of FILE (format: app/README.md)\n"
         "  --screenshot-at N:FILE after frame N write the screen to the PNG FILE (repeatable; without --frames\n"
         "                         the run ends after the last one)\n"
         "  --fast                 headless, with a fixed frame time and no waiting between frames\n"
         "  --frame-rate N         run N frames a second (1 to 1000) instead of the rate the game sets\n"
         "  --help                 this text\n";
}

engine::Expected<AppOptions> ParseAppOptions(const std::vector<std::string>& args) {
  using Result = engine::Expected<AppOptions>;
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference is bound before value() moves i, so the second round of comparisons for
    // --data-dir and its group still sees the option and not its value.
    const std::string& arg = args[i];
    // Moves i onto the value, so the loop does not read it again as an option. Call it once per
    // option.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto missing = [&] { return Result::Failure(arg + " needs a value"); };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--offline") {
      options.offline = true;
    } else if (arg == "--fast") {
      options.fast = true;
      options.headless = true;
    } else if (arg == "--input") {
      auto v = value();
      if (!v) return missing();
      options.inputScript = *v;
    } else if (arg == "--screenshot-at") {
      auto v = value();
      if (!v) return missing();
      auto shot = ParseShot(*v);
      if (!shot) {
        return Result::Failure("--screenshot-at takes FRAME:FILE with FRAME from 1, not \"" + *v + "\"");
      }
      options.screenshotsAt.push_back(*shot);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return missing();
      long long n = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      // Zero passes and counts as set, so the defaults after the loop leave it alone.
      if (ec != std::errc() || end != v->data() + v->size() || n < 0) {
        return Result::Failure("--frames takes a whole number of frames, not \"" + *v + "\"");
      }
      options.frames = n;
    } else if (arg == "--frame-rate") {
      auto v = value();
      if (!v) return missing();
      int rate = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), rate);
      if (ec != std::errc() || end != v->data() + v->size() || rate < 1 || rate > 1000) {
        return Result::Failure("--frame-rate takes a whole number of frames a second, 1 to 1000, not \"" + *v + "\"");
      }
      options.frameRate = rate;
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v) return missing();
      options.screenshot = *v;
    } else if (arg == "--size") {
      auto v = value();
      if (!v) return missing();
      int w = 0, h = 0;
      const char* text = v->data();
      const char* end = text + v->size();
      auto [afterW, ecW] = std::from_chars(text, end, w);
      // For 540x960 the first from_chars sets w to 540 and stops at x; the second starts one
      // further and must use up the text. The afterW < end test comes before the read of *afterW,
      // since a bare 540 leaves afterW at the end.
      bool ok = ecW == std::errc() && afterW < end && (*afterW == 'x' || *afterW == 'X');
      if (ok) {
        auto [afterH, ecH] = std::from_chars(afterW + 1, end, h);
        ok = ecH == std::errc() && afterH == end;
      }
      constexpr int kMaxSide = 8192;
      if (!ok || w < 16 || h < 16 || w > kMaxSide || h > kMaxSide) {
        return Result::Failure("--size takes WIDTHxHEIGHT in pixels, 16 to 8192 each (e.g. 540x960), not \"" + *v +
                               "\"");
      }
      options.width = w;
      options.height = h;
    } else if (arg == "--scene") {
      auto v = value();
      if (!v) return missing();
      // No slash or dot gets through, so the name stays a single part of a file name. The cast
      // matters: isalnum is undefined for a negative char, such as a byte of UTF-8 text.
      bool plain = !v->empty() && std::all_of(v->begin(), v->end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
      });
      if (!plain) {
        return Result::Failure(
            "--scene takes the plain name of a scene of the package (letters, digits, _ and -), not \"" + *v + "\"");
      }
      options.scene = *v;
    } else if (arg == "--data-dir" || arg == "--package-dir" || arg == "--config" || arg == "--server" ||
               arg == "--answer" || arg == "--until-state") {
      auto v = value();
      if (!v) return missing();
      // --answer is what remains once the others are ruled out, so a new option in this group
      // needs its branch before the confirm test.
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
        return Result::Failure("--answer takes confirm or cancel, not \"" + *v + "\"");
      }
    } else {
      return Result::Failure("unknown option " + arg);
    }
  }
  if (!options.screenshot.empty() && !options.frames) options.frames = 1;
  // Stable, so shots of one frame keep their command-line order. The next step reads the highest
  // frame from back(): 30:a.png and 10:b.png become 10, 30, and the run gets 30 frames if no count
  // is set.
  std::stable_sort(options.screenshotsAt.begin(), options.screenshotsAt.end(),
                   [](const AppOptions::Shot& a, const AppOptions::Shot& b) { return a.frame < b.frame; });
  if (!options.screenshotsAt.empty() && !options.frames) options.frames = options.screenshotsAt.back().frame;
  return options;
}

}  // namespace vesper_app
