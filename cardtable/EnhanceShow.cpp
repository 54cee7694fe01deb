/*
 * Builds the carousel in code before the first frame: it adds the component to the host object,
 * sets its curves, then makes the cards and hands them over as items. Each card's drag component
 * reports swipes back here, and they become carousel steps. The carousel is initialised last,
 * because that checks the item count and lays out the row.
 */
#include "cardtable/EnhanceShow.h"

#include "cardtable/CDragOnCard.h"
#include "cardtable/CardCarousel.h"
#include "cardtable/CarouselItem.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/Engine.h"

void EnhanceShow::OnBeforeFirstFrame() {
  engine::Engine& engine = engine::Engine::Current();
  engine::SceneObject* host = engine.scenes().FindObject("ScrollView");
  if (!host) {
    engine::log::Error("EnhanceShow: no scene object named ScrollView");
    return;
  }
  auto& carousel = host->AddComponent<cardtable::CardCarousel>();
  m_enhanceScrollView = &carousel;
  carousel.width = carouselWidth;
  carousel.itemScale = cardScale;
  // The scale peaks at the middle of the row while the position runs evenly from end to end. Both
  // loop, so an item at place 1.1 is drawn as at 0.1, back at the left end.
  carousel.scaleCurve = tween::Curve({{0, 0}, {0.5f, 1}, {1, 0}});
  carousel.scaleCurve.preWrapMode = carousel.scaleCurve.postWrapMode = tween::WrapMode::Loop;
  carousel.positionCurve = tween::Curve({{0, 0}, {1, 1}});
  carousel.positionCurve.preWrapMode = carousel.positionCurve.postWrapMode = tween::WrapMode::Loop;

  auto itemTemplate = engine::BuiltInResources::Current().LoadTemplate(kItemTemplate);
  engine::ObjectRef<EnhanceShow> self(this);
  for (int i = 0; i < kCards; ++i) {
    engine::SceneObject* card = itemTemplate ? itemTemplate->Instantiate(sceneObject().scene(), nullptr) : nullptr;
    if (!card) {
      engine::log::Error("EnhanceShow: cannot make a card from " + std::string(kItemTemplate));
      // Leaving here skips Initialise, so the carousel ignores later steps.
      return;
    }
    auto& item = card->AddComponent<cardtable::CarouselItem>();
    auto& drag = card->AddComponent<CDragOnCard>();
    drag.DragCallBack = [self](DragPosition direction) {
      if (self) self->OnSwipe(direction);
    };
    item.itemIndex = i;
    if (m_ScrollView) card->placement().SetParent(&m_ScrollView->placement(), true);
    // Scale and position are relative to the parent, so they are set after the parenting.
    card->placement().set_localScale(engine::Vector3::One());
    card->placement().set_localPosition({});
    carousel.items.emplace_back(&item);
    // Picture numbers start at 1: index 0 shows Card_1 and index 4 shows Card_5.
    item.Init(i + 1);
  }
  carousel.Initialise();
}

// Up and Down cause no step.
void EnhanceShow::OnSwipe(DragPosition direction) {
  cardtable::CardCarousel* carousel = m_enhanceScrollView.get();
  if (!carousel) return;
  if (direction == DragPosition::Right)
    carousel->StepRight();
  else if (direction == DragPosition::Left)
    carousel->StepLeft();
}
