#include "cardtable/CardTableDemo.h"

#include "cardtable/XUIMidMsg.h"
#include "engine/core/Engine.h"

namespace cardtable {

void CardTableDemo::OnBeforeFirstFrame() {
  engine::Engine::Current().screen().targetFrameRate = 60;
  if (arrow && source) {
    arrow->Show(source->placement());
    arrow->SetColor(arrowColor);
  }
  StartRoutine(ShowMessages());
}

void CardTableDemo::OnFrame() {
  // A person (or their input script) moves the pointer themselves: the arrow follows them.
  if (!target || engine::Engine::Current().input().userDriven()) return;
  // The pointer rests on the target's centre (canvas pixels are screen pixels on this overlay canvas).
  const engine::Rect r = target->WorldRect();
  engine::Engine::Current().input().MoveMouse({r.x + r.width / 2, r.y + r.height / 2});
}

engine::Routine CardTableDemo::ShowMessages() {
  for (const std::string& message : messages) {
    co_await engine::WaitSeconds(messageInterval);
    XUIMidMsg::QuickMsg(message);
  }
}

}  // namespace cardtable
