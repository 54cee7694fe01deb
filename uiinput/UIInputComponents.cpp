/*
 * Gives the component registry one entry for each UI input component, and exposes an editable
 * field on two of them.
 */
#include "uiinput/UIInputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "uiinput/ButtonExtension.h"
#include "uiinput/DimensionChange.h"
#include "uiinput/EmptyRaycast.h"
#include "uiinput/HotFixEventTrigger.h"
#include "uiinput/MouseEvent.h"
#include "uiinput/TextLinkPointerClick.h"
#include "uiinput/UIEvent.h"

namespace Vesper {

// The strings are independent of the C++ type names: a class may be renamed freely, but changing
// its string breaks the scene files that use it.
void RegisterUIInputComponents(engine::ComponentRegistry& registry) {
  registry.Register<UIEvent>("UIEvent").Field("canBurstClick", &UIEvent::canBurstClick);
  registry.Register<ButtonExtension>("ButtonExtension");
  registry.Register<TextLinkPointerClick>("TextLinkPointerClick");
  registry.Register<MouseEvent>("MouseEvent");
  registry.Register<DimensionChange>("DimensionChange");
  registry.Register<HotFixEventTrigger>("HotFixEventTrigger");
  // Bound through an inherited accessor pair, while canBurstClick is bound directly as a data
  // member.
  registry.Register<EmptyRaycast>("EmptyRaycast").Field("raycastTarget", &EmptyRaycast::raycastTarget, &EmptyRaycast::set_raycastTarget);
}

}  // namespace Vesper
