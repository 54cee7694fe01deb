#include "uiinput/TextLinkPointerClick.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/TextLabel.h"
#include "launch/Main.h"

namespace Vesper {
namespace {

// The shell's UI camera, for labels on a canvas seen through a camera. A screen-overlay canvas is seen
// through none (its world units are screen pixels), whatever camera the shell holds. Main is looked up
// in the loaded scenes, never made: a scene without it uses the canvas's own camera.
const engine::Camera* CameraFor(const engine::RichTextLabel& label) {
  const engine::Canvas* canvas = engine::Canvas::FindInParents(label.sceneObject());
  if (!canvas || !canvas->eventCamera()) return nullptr;
  const Main* main = engine::Engine::Current().scenes().FindComponent<Main>();
  return main && main->uiCamera ? main->uiCamera : canvas->eventCamera();
}

}  // namespace

void TextLinkPointerClick::OnPointerClick(engine::PointerEvent& e) {
  if (!textLabel) textLabel = GetComponent<engine::RichTextLabel>();
  engine::RichTextLabel* label = textLabel.get();
  if (!label) return;
  int index = label->GetLinkIndexAtPosition({e.position.x, e.position.y, 0}, CameraFor(*label));
  if (index < 0) return;
  auto links = label->links();
  if (index < static_cast<int>(links.size()) && OnClick) OnClick(links[index]);
}

}  // namespace Vesper
