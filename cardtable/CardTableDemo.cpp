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
  if (!target || !steering_) return;
  engine::Input& input = engine::Engine::Current().input();
  if (steeredTo_ && input.mousePosition() != *steeredTo_) {
    steering_ = false;
    return;
  }
  // The pointer rests on the target's centre (world units are screen pixels on this overlay canvas).
  const engine::Rect r = target->WorldRect();
  steeredTo_ = engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
  input.MoveMouse(*steeredTo_);
}

engine::Routine CardTableDemo::ShowMessages() {
  for (const std::string& message : messages) {
    co_await engine::WaitSeconds(messageInterval);
    XUIMidMsg::QuickMsg(message);
  }
}

}  // namespace cardtable
