#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Expected.h"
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
                    TouchCancel, Pause, Resume, Screenshot, Quit };
  long long frame = 0;  // from the start of its part of the script (the run's start, or the end of a wait)
  Kind kind = Kind::Move;
  ScriptPoint at;       // Move, TouchBegin, TouchMove; Scroll: the delta (pixels, x right, y up)
  int index = 0;        // mouse button, finger id or key code
  std::string text;     // Text; Screenshot: the file
  int line = 0;         // where it was written, for messages
};

// Timed pointer, touch and key events read from a text file (`vesper --input FILE`, format in
// app/README.md), fed to the engine's input in the frames they name. A script is a run of parts: the
// first starts with the run, each further one with a wait (for a log line, for a launch state) that
// the program reports through NoteLog and NoteState; a part's frames count from the frame its wait ended.
class InputScript {
 public:
  // Parses `text` (named `name` in messages); a bad line is a failure "NAME:LINE: reason".
  static engine::Expected<InputScript> Parse(std::string_view text, const std::string& name);
  // Reads and parses `file`, refusing one larger than `maxBytes`.
  static engine::Expected<InputScript> Load(const std::filesystem::path& file, std::size_t maxBytes);

  // Feeds the events of `frame` (the frame the engine is beginning, counted from 1) to the engine and, as
  // a window does, pointer, key and text events to the immediate-mode GUI's `gui` (if given); call once
  // per frame before the frame's input is applied (a pre-frame hook).
  void Feed(long long frame, engine::Engine& engine, engine::GuiInput* gui = nullptr);
  // The pictures the script asks for after the frame last fed; each is returned once.
  std::vector<std::string> TakeScreenshots();
  // A log record, a launch state entered: ends a wait for it.
  void NoteLog(std::string_view message);
  void NoteState(std::string_view state);
  // What the script waits for now ("" when it is not waiting), for messages.
  std::string waitingFor() const;
  bool finished() const;
  bool wantsScreenshots() const;

 private:
  struct Part {
    enum class Wait { None, Log, State } wait = Wait::None;
    std::string waitFor;
    int line = 0;
    std::vector<ScriptEvent> events;  // sorted by frame, in written order within a frame
  };
  void Apply(const ScriptEvent& event, engine::Engine& engine, engine::GuiInput* gui);

  std::vector<Part> parts_{1};
  std::size_t part_ = 0, next_ = 0;
  long long start_ = 0;      // the frame the current part's frames count from
  long long lastFed_ = 0;    // the frame of the last Feed (a wait met during it starts its part there)
  bool waiting_ = false;
  std::vector<std::string> shots_;
  // Records since the last wait ended (the next wait may be met by one of them): log lines, and launch
  // states as "\nSTATE" (no log line starts with a line break); the oldest go beyond kMaxSeen.
  struct Seen {
    long long frame;
    std::string record;
  };
  static constexpr std::size_t kMaxSeen = 20000;
  std::deque<Seen> seen_;
  void Note(std::string record);
  bool Meets(const std::string& record) const;
  // Log records may come from any thread, and from within a fed event (recursively).
  std::unique_ptr<std::recursive_mutex> mutex_ = std::make_unique<std::recursive_mutex>();
};

}  // namespace vesper_app
