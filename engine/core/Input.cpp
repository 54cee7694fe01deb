/*
 * Queues input changes and turns them into per-frame state. The injection methods only append;
 * BeginFrame clears what belonged to the previous frame, then hands the queue to Apply from the
 * front until a change must wait. That change and all behind it stay queued, so input keeps its
 * order across frames.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void Input::MoveMouse(Vector2 p) { queue_.push_back({Kind::Move, p}); }
void Input::MouseLeft() { queue_.push_back({Kind::Leave}); }
void Input::PressMouse(int button) { queue_.push_back({Kind::Button, {}, button, true}); }
void Input::ReleaseMouse(int button) { queue_.push_back({Kind::Button, {}, button, false}); }
void Input::Scroll(Vector2 delta) { queue_.push_back({Kind::Scroll, delta}); }
void Input::PressKey(KeyCode key) { queue_.push_back({Kind::Key, {}, static_cast<int>(key), true}); }
void Input::ReleaseKey(KeyCode key) { queue_.push_back({Kind::Key, {}, static_cast<int>(key), false}); }
void Input::TypeText(std::string utf8) { queue_.push_back({Kind::Text, {}, 0, false, std::move(utf8)}); }
void Input::BeginTouch(int id, Vector2 p) { queue_.push_back({Kind::TouchBegin, p, id}); }
void Input::MoveTouch(int id, Vector2 p) { queue_.push_back({Kind::TouchMove, p, id}); }
void Input::EndTouch(int id) { queue_.push_back({Kind::TouchEnd, {}, id}); }
void Input::CancelTouch(int id) { queue_.push_back({Kind::TouchCancel, {}, id}); }

Touch* Input::FindTouch(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// Raises an edge only when the held state really changes, so pressing a held button gives no
// second down. The result is true either way, which lets the caller drop the change.
bool Input::SetEdge(Edge& edge, bool down) {
  if (edge.held == down) return true;
  edge.held = down;
  (down ? edge.down : edge.up) = true;
  return true;
}

bool Input::Apply(const Change& c, std::vector<int>& buttons, std::vector<int>& keys, std::vector<int>& fingers) {
  // Refuses a second change to the same index within one frame. Press, release, press of one
  // button queued together therefore spread over three frames.
  auto once = [](std::vector<int>& seen, int index) {
    if (std::find(seen.begin(), seen.end(), index) != seen.end()) return false;
    seen.push_back(index);
    return true;
  };
  switch (c.kind) {
    case Kind::Move:
      mousePosition_ = c.at;
      mousePresent_ = true;
      return true;
    case Kind::Leave:
      mousePresent_ = false;
      return true;
    case Kind::Scroll:
      scroll_ += c.at;
      return true;
    case Kind::Text:
      text_ += c.text;
      return true;
    case Kind::Button:
      // An index out of range counts as handled; returning false would keep it at the front and
      // block the queue.
      if (!Valid(c.index)) return true;
      if (!once(buttons, c.index)) return false;
      return SetEdge(mouse_[c.index], c.down);
    case Kind::Key:
      if (c.index < 0 || c.index >= static_cast<int>(KeyCode::Count)) return true;
      if (!once(keys, c.index)) return false;
      return SetEdge(keys_[c.index], c.down);
    case Kind::TouchBegin:
      if (FindTouch(c.index)) return false;  // the old touch with this id ends first
      if (!once(fingers, c.index)) return false;
      touches_.push_back({c.index, c.at, {}, TouchPhase::Began});
      return true;
    case Kind::TouchMove: {
      Touch* t = FindTouch(c.index);
      if (!t) return true;
      // Waits for the next frame, where the finished touch is gone and the move is dropped.
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      // Sums the moves of one frame: from x 0 to 3 and then to 5 gives 3 + 2 = 5.
      t->deltaPosition += c.at - t->position;
      t->position = c.at;
      // A touch that begins and moves in one frame still reads as Began, so its start is not lost.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    }
    case Kind::TouchEnd:
    case Kind::TouchCancel: {
      Touch* t = FindTouch(c.index);
      if (!t) return true;
      if (t->phase == TouchPhase::Began) return false;  // a touch lives at least one frame
      t->phase = c.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
    }
  }
  return true;
}

void Input::BeginFrame() {
  for (auto& b : mouse_) b.down = b.up = false;
  for (auto& k : keys_) k.down = k.up = false;
  scroll_ = {};
  text_.clear();
  // Must come before the loop below, which would turn finished touches back into Stationary ones.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<int> buttons, keys, fingers;
  while (!queue_.empty()) {
    // Apply refuses before it alters any state, so the same change can be tried again next frame.
    if (!Apply(queue_.front(), buttons, keys, fingers)) break;
    queue_.pop_front();
  }
}

}  // namespace engine
