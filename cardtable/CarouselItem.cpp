/*
 * Turns a card number into a picture name and puts that sprite on the item's image; the number is
 * stored even when no image is found.
 */
#include "cardtable/CarouselItem.h"

#include <string>

#include "engine/assets/BuiltInResources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace cardtable {

void CarouselItem::Init(int cardNumber) {
  cardNumber_ = cardNumber;
  auto* image = sceneObject().GetComponentInChildren<engine::Image>(true);
  if (!image) return;
  image->sprite = engine::BuiltInResources::Current().LoadSprite(kPicturePrefix + std::to_string(cardNumber)).get();
}

}  // namespace cardtable
