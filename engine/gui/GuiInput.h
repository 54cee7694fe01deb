#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct ImGuiIO;

namespace engine {

// Keys the immediate-mode GUI understands: editing, navigation, shortcuts and the function keys.
enum class GuiKey : int {
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  Backspace,
  Space,
  Enter,
  Escape,
  KeypadEnter,
  A,
  C,
  V,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Ctrl,
  Shift,
  Alt,
  Super,
  Count
};

// Input for the immediate-mode GUI, from the window or injected by tests. Coordinates are GUI pixels:
// origin top left, y down. Changes are queued and applied when the next GUI frame begins; a button or
// key that changes twice waits for the following frame with its second change, so a press and a release
// queued together still make a click (down in one frame, up in the next).
class GuiInput {
 public:
  void MoveMouse(float x, float y);
  void MouseLeft();  // the pointer left the window
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  // Moves there, presses and releases: a click over the next two GUI frames.
  void Click(float x, float y, int button = 0);
  void ScrollWheel(float horizontal, float vertical);
  void PressKey(GuiKey key);
  void ReleaseKey(GuiKey key);
  void TypeText(std::string_view utf8);
  void SetFocused(bool focused);

  bool pending() const { return !queue_.empty(); }

  // Applies what this frame may take from the queue to `io` (called as a GUI frame begins).
  void ApplyTo(ImGuiIO& io);
  // Maps the GUI's named keys to our key indices (once per context).
  static void MapKeys(ImGuiIO& io);

  static constexpr int kMouseButtons = 5;

 private:
  enum class Kind { Move, Leave, Button, Wheel, Key, Text, Focus };
  struct Change {
    Kind kind;
    float x = 0, y = 0;
    int index = 0;
    bool down = false;
    std::string text;
  };
  void Push(Change change) { queue_.push_back(std::move(change)); }

  std::deque<Change> queue_;
};

}  // namespace engine
