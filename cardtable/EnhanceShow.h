#pragma once
#include "cardtable/DragPosition.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"

namespace cardtable {
class CardCarousel;
}

// Sets up a carousel of five card pictures on the scene object "ScrollView" and turns it by swipes
// across a card: right steps it right, left (or a straight vertical swipe) steps it left.
class EnhanceShow : public engine::Component {
 public:
  static constexpr int kCards = 5;
  static constexpr const char* kItemTemplate = "Prefab/ImageCard";

  engine::ObjectRef<engine::SceneObject> m_ScrollView;  // parent of the card items
  float carouselWidth = 800;  // from the left end of the row to the right end
  float cardScale = 1;        // the middle card's size

  cardtable::CardCarousel* carousel() const { return m_enhanceScrollView.get(); }

  template <class B>
  static void Describe(B& b) {
    b.Field("m_ScrollView", &EnhanceShow::m_ScrollView)
        .Field("carouselWidth", &EnhanceShow::carouselWidth)
        .Field("cardScale", &EnhanceShow::cardScale);
  }

 protected:
  void OnBeforeFirstFrame() override;

 private:
  void OnSwipe(DragPosition direction);

  engine::ObjectRef<cardtable::CardCarousel> m_enhanceScrollView;
};
