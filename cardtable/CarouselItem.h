#pragma once
#include "engine/core/Component.h"

namespace cardtable {

// One card of a carousel: its place in the carousel's list and the card it shows.
class CarouselItem : public engine::Component {
 public:
  static constexpr const char* kPicturePrefix = "Texture/Card_";

  int itemIndex = 0;

  // Shows card `cardNumber` (the built-in picture "Texture/Card_<number>") on the item's image.
  void Init(int cardNumber);
  int cardNumber() const { return cardNumber_; }

 private:
  int cardNumber_ = 0;
};

}  // namespace cardtable
