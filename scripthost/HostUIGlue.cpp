/*
 * Answers UI requests of the module: hit tests and point conversion on rectangles, a sprite set by
 * path, and access to a label's links. Both screen point functions take their camera from
 * CameraOf, so they agree on the view.
 */
#include "scripthost/HostUIGlue.h"

#include <memory>
#include <vector>

#include "dotnet/HostCall.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"
#include "resources/AssetMgr.h"

namespace scripthost {
namespace {
// Null when the rectangle is under no canvas or the canvas has no event camera.
const engine::Camera* CameraOf(const engine::UIRect& rect) {
  const engine::Canvas* canvas = engine::Canvas::FindInParents(rect.sceneObject());
  return canvas ? canvas->eventCamera() : nullptr;
}
}  // namespace

bool ContainsScreenPoint(const engine::UIRect& rect, engine::Vector2 screenPoint) {
  return rect.ContainsScreenPoint(screenPoint, CameraOf(rect));
}

engine::Vector2 ScreenPointToLocalPoint(const engine::UIRect& rect, engine::Vector2 screenPoint) {
  engine::Vector2 local;
  if (!rect.ScreenPointToLocalPoint(screenPoint, CameraOf(rect), local))
    throw dotnet::HostError("The rectangle's plane is edge-on to the view");
  return local;
}

bool SetImageSprite(engine::Image& image, const std::string& path) {
  auto asset = AssetMgr::Load(path, engine::AssetType::Sprite);
  // The cast of a null pointer is null, so a failed load and an asset that is no Sprite both
  // return false before the image is touched.
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(asset);
  if (!sprite) return false;
  image.sprite = sprite.get();
  return true;
}

engine::RichTextLink RichTextLinkAt(const engine::RichTextLabel& label, std::int32_t index) {
  // One copy of the links serves both the range check and the access, and the returned link does
  // not point into it.
  const std::vector<engine::RichTextLink> links = label.links();
  if (index < 0 || static_cast<std::size_t>(index) >= links.size())
    throw dotnet::HostError("Link index " + std::to_string(index) + " is out of range (" +
                            std::to_string(links.size()) + " links)");
  return links[static_cast<std::size_t>(index)];
}

}  // namespace scripthost
