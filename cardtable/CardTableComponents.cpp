/*
 * Ties each component type of the card table to the name under which the registry knows it, after
 * adding the built-in resource fields. The types come from several namespaces, but the names carry
 * no namespace, so they have to differ from one another. The names are plain strings, independent
 * of the C++ identifiers: renaming a class leaves existing scene files valid, while changing a
 * string here does not.
 */
#include "cardtable/CardTableComponents.h"

#include "cardtable/BezierArrows.h"
#include "cardtable/CDragOnCard.h"
#include "cardtable/CFixGridRect.h"
#include "cardtable/CIgnoreRayCast.h"
#include "cardtable/CPlayedCardOnDrag.h"
#include "cardtable/CPlayedCardOnDrop.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "cardtable/CUIShowCardsPanel.h"
#include "cardtable/CardCarousel.h"
#include "cardtable/CardRowLayout.h"
#include "cardtable/CardTableDemo.h"
#include "cardtable/CarouselItem.h"
#include "cardtable/EnhanceShow.h"
#include "cardtable/XUIMidMsg.h"
#include "cardtable/XUIMidMsgAnimator.h"
#include "engine/assets/BuiltInResourceFields.h"
#include "engine/core/ComponentRegistry.h"

namespace cardtable {

void RegisterCardTableComponents(engine::ComponentRegistry& registry) {
  engine::RegisterBuiltInResourceFields(registry);
  registry.Register<Vesper::BezierArrows>("BezierArrows");
  registry.Register<Pell::CUIPlayedCharCardWidget>("CUIPlayedCharCardWidget");
  registry.Register<Pell::CPlayedCardOnDrag>("CPlayedCardOnDrag");
  registry.Register<Pell::CPlayedCardOnDrop>("CPlayedCardOnDrop");
  registry.Register<Pell::CIgnoreRayCast>("CIgnoreRayCast");
  registry.Register<Pell::CUIShowCardsPanel>("CUIShowCardsPanel");
  registry.Register<XUIMidMsg>("XUIMidMsg");
  registry.Register<XUIMidMsgAnimator>("XUIMidMsgAnimator");
  registry.Register<CFixGridRect>("CFixGridRect");
  registry.Register<CDragOnCard>("CDragOnCard");
  registry.Register<EnhanceShow>("EnhanceShow");
  // CardCarousel and CarouselItem declare no Describe of their own; EnhanceShow adds both in code
  // and sets their fields there.
  registry.Register<CardCarousel>("CardCarousel");
  registry.Register<CarouselItem>("CarouselItem");
  registry.Register<CardRowLayout>("CardRowLayout");
  registry.Register<CardTableDemo>("CardTableDemo");
}

}  // namespace cardtable
