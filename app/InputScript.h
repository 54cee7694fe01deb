#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"

namespace engine {
class Engine;
class GuiInput;
}

namespace vesper_app {

// A point of an input script: each coordinate in screen pixels or, with a trailing %, a fraction of the
// screen's width or height; measured from the top-left corner with y growing downwards, as in a window.
struct ScriptPoint {
  float x = 0, y = 0;
  bool xPercent = false, yPercent = false;
  // The engine's screen position (origin bottom left, y up) on `screen`.
  engine::Vector2 OnScreen(const engine::Screen& screen) const;
};

// One timed input event of a script (a drag or a swipe is expanded into several).
struct ScriptEvent {
  enum class Kind { Move, Leave, Press, Release, Scroll, KeyDown, KeyUp, Text, TouchBegin, TouchMove, TouchEnd,
                    TouchCancel, Pause, Resume };
  long long frame = 0;
  Kind kind = Kind::Move;
  ScriptPoint at;       // Move, TouchBegin, TouchMove; Scroll: the delta (pixels, x right, y up)
  int index = 0;        // mouse button, finger id or key code
  std::string text;     // Text
  int line = 0;         // where it was written, for messages
};

// Timed pointer, touch and key events read from a text file (`vesper --input FILE`, format in
// app/README.md), fed to the engine's input in the frames they name.
class InputScript {
 public:
  // Parses `text` (named `name` in messages); nothing with "NAME:LINE: reason" in `error` on a bad line.
  static std::optional<InputScript> Parse(std::string_view text, const std::string& name, std::string* error);
  // Reads and parses `file`, refusing one larger than `maxBytes`.
  static std::optional<InputScript> Load(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string* error);

  // Feeds the events of `frame` (the frame the engine is beginning, counted from 1) to the engine and, as
  // a window does, pointer, key and text events to the immediate-mode GUI's `gui` (if given); call once
  // per frame before the frame's input is applied (a pre-frame hook).
  void Feed(long long frame, engine::Engine& engine, engine::GuiInput* gui = nullptr);
  const std::vector<ScriptEvent>& events() const { return events_; }
  long long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<ScriptEvent> events_;  // sorted by frame, in written order within a frame
  std::size_t next_ = 0;
};

}  // namespace vesper_app
