#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Vector.h"
#include "engine/ui/RichText.h"

namespace engine {
class Image;
class RichTextLabel;
class UIRect;
}  // namespace engine

// Hand-written helpers of the UI rows of the host member list, where one native call is not enough.
namespace scripthost {

// Screen points seen through the camera of the rectangle's canvas (none for a screen overlay).
bool ContainsScreenPoint(const engine::UIRect& rect, engine::Vector2 screenPoint);
// The point on the rectangle's plane in its local space; HostError when the plane is edge-on to the view.
engine::Vector2 ScreenPointToLocalPoint(const engine::UIRect& rect, engine::Vector2 screenPoint);
// Shows the sprite at an asset path (AssetMgr: the content, then the package); false, with the
// facade's error line, when there is none (the image keeps its sprite).
bool SetImageSprite(engine::Image& image, const std::string& path);
// The label's link at `index` (HostError when out of range).
engine::RichTextLink RichTextLinkAt(const engine::RichTextLabel& label, std::int32_t index);

}  // namespace scripthost
