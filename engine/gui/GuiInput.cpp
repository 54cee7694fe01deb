/*
 * Queues input changes and replays them into ImGui's IO state, frame by frame. The input calls
 * only append a Change; ApplyTo() takes entries from the front until one has to wait. Everything
 * behind that entry waits too, which keeps the order across kinds: text typed after a delayed key
 * release arrives after it. MapKeys() makes ImGui's named keys point to the same indices that
 * ApplyTo() writes in KeysDown.
 */
#include "engine/gui/GuiInput.h"

#include <imgui.h>

#include <array>
#include <cfloat>

namespace engine {
namespace {
// Count has to stay the last enumerator: its value is the number of keys before it.
constexpr int kKeyCount = static_cast<int>(GuiKey::Count);
int Index(GuiKey key) { return static_cast<int>(key); }
}  // namespace

void GuiInput::MoveMouse(float x, float y) { Push({Kind::Move, x, y}); }
void GuiInput::MouseLeft() { Push({Kind::Leave}); }
void GuiInput::PressMouse(int button) { Push({Kind::Button, 0, 0, button, true}); }
void GuiInput::ReleaseMouse(int button) { Push({Kind::Button, 0, 0, button, false}); }

// With the button up before, the first frame takes the move and the press and stops at the
// release, which the second frame takes.
void GuiInput::Click(float x, float y, int button) {
  MoveMouse(x, y);
  PressMouse(button);
  ReleaseMouse(button);
}

void GuiInput::ScrollWheel(float horizontal, float vertical) { Push({Kind::Wheel, horizontal, vertical}); }
void GuiInput::PressKey(GuiKey key) { Push({Kind::Key, 0, 0, Index(key), true}); }
void GuiInput::ReleaseKey(GuiKey key) { Push({Kind::Key, 0, 0, Index(key), false}); }

void GuiInput::TypeText(std::string_view utf8) {
  if (!utf8.empty()) Push({Kind::Text, 0, 0, 0, false, std::string(utf8)});
}

void GuiInput::SetFocused(bool focused) { Push({Kind::Focus, 0, 0, 0, focused}); }

void GuiInput::ApplyTo(ImGuiIO& io) {
  // Fresh on each call, so the limit of one change per button or key holds per frame.
  std::array<bool, kMouseButtons> buttonChanged{};
  std::array<bool, kKeyCount> keyChanged{};
  bool anyButtonChanged = false;

  // Returns false when the change has to wait for the next frame.
  auto apply = [&](const Change& c) {
    switch (c.kind) {
      case Kind::Move:
      case Kind::Leave:
        // A move after a press belongs to the next frame, or the press would land at the new place.
        if (anyButtonChanged) return false;
        io.MousePos = c.kind == Kind::Move ? ImVec2(c.x, c.y) : ImVec2(-FLT_MAX, -FLT_MAX);
        return true;
      case Kind::Button:
        // An index out of range is consumed. Returning false would keep it at the front and block
        // the queue for good.
        if (c.index < 0 || c.index >= kMouseButtons) return true;
        if (buttonChanged[c.index]) return false;
        // Pressing a button that is already down is no change, so it delays neither its release
        // nor a following move.
        if (io.MouseDown[c.index] != c.down) {
          io.MouseDown[c.index] = c.down;
          buttonChanged[c.index] = true;
          anyButtonChanged = true;
        }
        return true;
      case Kind::Wheel:
        // Wheel steps add up instead of waiting: 1 and 2 in one frame scroll by 3.
        io.MouseWheelH += c.x;
        io.MouseWheel += c.y;
        return true;
      case Kind::Key:
        if (c.index < 0 || c.index >= kKeyCount) return true;
        if (keyChanged[c.index]) return false;
        // Compared before the next line overwrites the state; in the other order no change would
        // be noticed, and a press and release would collapse into one frame.
        keyChanged[c.index] = io.KeysDown[c.index] != c.down;
        io.KeysDown[c.index] = c.down;
        return true;
      case Kind::Text:
        io.AddInputCharactersUTF8(c.text.c_str());
        return true;
      case Kind::Focus:
        io.AddFocusEvent(c.down);
        return true;
    }
    return true;
  };
  while (!queue_.empty() && apply(queue_.front())) queue_.pop_front();

  // Read after the queue has stopped, so the flags match this frame's keys: a Ctrl release still
  // waiting leaves KeyCtrl set.
  io.KeyCtrl = io.KeysDown[Index(GuiKey::Ctrl)];
  io.KeyShift = io.KeysDown[Index(GuiKey::Shift)];
  io.KeyAlt = io.KeysDown[Index(GuiKey::Alt)];
  io.KeySuper = io.KeysDown[Index(GuiKey::Super)];
}

// F1 to F12 and the modifiers have no entry; the modifiers reach ImGui through the flags ApplyTo()
// sets.
void GuiInput::MapKeys(ImGuiIO& io) {
  const std::pair<ImGuiKey_, GuiKey> map[] = {
      {ImGuiKey_Tab, GuiKey::Tab},
      {ImGuiKey_LeftArrow, GuiKey::LeftArrow},
      {ImGuiKey_RightArrow, GuiKey::RightArrow},
      {ImGuiKey_UpArrow, GuiKey::UpArrow},
      {ImGuiKey_DownArrow, GuiKey::DownArrow},
      {ImGuiKey_PageUp, GuiKey::PageUp},
      {ImGuiKey_PageDown, GuiKey::PageDown},
      {ImGuiKey_Home, GuiKey::Home},
      {ImGuiKey_End, GuiKey::End},
      {ImGuiKey_Insert, GuiKey::Insert},
      {ImGuiKey_Delete, GuiKey::Delete},
      {ImGuiKey_Backspace, GuiKey::Backspace},
      {ImGuiKey_Space, GuiKey::Space},
      {ImGuiKey_Enter, GuiKey::Enter},
      {ImGuiKey_Escape, GuiKey::Escape},
      {ImGuiKey_KeyPadEnter, GuiKey::KeypadEnter},
      {ImGuiKey_A, GuiKey::A},
      {ImGuiKey_C, GuiKey::C},
      {ImGuiKey_V, GuiKey::V},
      {ImGuiKey_X, GuiKey::X},
      {ImGuiKey_Y, GuiKey::Y},
      {ImGuiKey_Z, GuiKey::Z},
  };
  for (const auto& [named, ours] : map) io.KeyMap[named] = Index(ours);
}

}  // namespace engine
