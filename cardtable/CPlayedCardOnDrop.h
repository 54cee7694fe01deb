#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"

namespace Pell {

// A drop zone: its frame lights up while a dragged card is over it, and a card dropped on it hands its
// picture to the zone's receiving image. The picture is the one of the object the drag began on.
class CPlayedCardOnDrop : public engine::Component,
                          public engine::DropHandler,
                          public engine::PointerEnterHandler,
                          public engine::PointerExitHandler {
 public:
  engine::ObjectRef<engine::Image> containerImage;
  engine::ObjectRef<engine::Image> receivingImage;
  engine::Color highlightColor{1, 0.92156863f, 0.015686275f, 1};

  void OnDrop(engine::PointerEvent& data) override;
  void OnPointerEnter(engine::PointerEvent& data) override;
  void OnPointerExit(engine::PointerEvent& data) override;

  template <class B>
  static void Describe(B& b) {
    b.Field("containerImage", &CPlayedCardOnDrop::containerImage)
        .Field("receivingImage", &CPlayedCardOnDrop::receivingImage)
        .Field("highlightColor", &CPlayedCardOnDrop::highlightColor);
  }

 protected:
  void OnEnable() override;

 private:
  // The sprite of the image on the object being dragged, if any.
  static engine::Sprite* GetDropSprite(const engine::PointerEvent& data);

  engine::Color normalColor{};
};

}  // namespace Pell
