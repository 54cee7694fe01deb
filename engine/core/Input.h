#pragma once
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

// Keys the engine reports. Typed characters arrive as text (Input::inputString), not as key codes.
enum class KeyCode : int {
  Backspace,
  Tab,
  Return,
  KeypadEnter,
  Escape,
  Space,
  Delete,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Home,
  End,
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
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  A,
  C,
  V,
  X,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during a frame; positions in screen pixels (origin bottom left, y up).
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The frame's pointer, key and touch state. Changes come from the window or are injected by tests;
// they are queued and applied as the next frame begins, so a whole frame sees one consistent state.
// A button, key or touch that changes twice waits for the following frame with its second change:
// a press and a release queued together are a press in one frame and a release in the next.
class Input {
 public:
  static constexpr int kMouseButtons = 3;

  Vector2 mousePosition() const { return mousePosition_; }
  bool mousePresent() const { return mousePresent_; }
  bool GetMouseButton(int button) const { return Valid(button) && mouse_[button].held; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && mouse_[button].down; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && mouse_[button].up; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  bool GetKey(KeyCode key) const { return keys_[Index(key)].held; }
  // The clipboard: the system's where a window provides hooks for it, else one of the process's own.
  std::string clipboardText() const { return clipboardGet ? clipboardGet() : clipboard_; }
  void SetClipboardText(const std::string& text) {
    if (clipboardSet)
      clipboardSet(text);
    else
      clipboard_ = text;
  }
  std::function<std::string()> clipboardGet;
  std::function<void(const std::string&)> clipboardSet;
  bool GetKeyDown(KeyCode key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(KeyCode key) const { return keys_[Index(key)].up; }
  // Text typed in this frame (UTF-8).
  const std::string& inputString() const { return text_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Injection; each takes effect at the start of the next frame (see above).
  void MoveMouse(Vector2 screenPosition);
  void MouseLeft();
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  void Scroll(Vector2 delta);
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  void TypeText(std::string utf8);
  void BeginTouch(int fingerId, Vector2 position);
  void MoveTouch(int fingerId, Vector2 position);
  void EndTouch(int fingerId);
  void CancelTouch(int fingerId);
  bool pending() const { return !queue_.empty(); }
  // True while a person (a window) or their script (an input file) feeds this input: a scene's own
  // scripted driver then leaves the pointer alone.
  bool userDriven() const { return userDriven_; }
  void set_userDriven(bool driven) { userDriven_ = driven; }

  // Called by the frame loop: ends the previous frame's edges and applies what this frame may take.
  void BeginFrame();

 private:
  struct Edge {
    bool held = false, down = false, up = false;
  };
  enum class Kind { Move, Leave, Button, Scroll, Key, Text, TouchBegin, TouchMove, TouchEnd, TouchCancel };
  struct Change {
    Kind kind;
    Vector2 at;
    int index = 0;
    bool down = false;
    std::string text;
  };
  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  // False when the change must wait for the next frame.
  bool Apply(const Change& change, std::vector<int>& changedButtons, std::vector<int>& changedKeys,
             std::vector<int>& changedTouches);
  static bool SetEdge(Edge& edge, bool down);
  Touch* FindTouch(int fingerId);

  Vector2 mousePosition_;
  bool mousePresent_ = false;
  std::array<Edge, kMouseButtons> mouse_{};
  std::array<Edge, static_cast<size_t>(KeyCode::Count)> keys_{};
  std::string clipboard_;
  Vector2 scroll_;
  std::string text_;
  std::vector<Touch> touches_;
  std::deque<Change> queue_;
  bool userDriven_ = false;
};

}  // namespace engine
