/*
 * Binds scene-file names to the C++ classes of the UI components, in one call on a registry the
 * caller passes in. The element headers are included here because Register is a template
 * instantiated with each concrete class, so a caller needs only the single declaration in the
 * matching header.
 */
#include "engine/ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/VerticalLayout.h"
#include "engine/ui/VirtualScrollList.h"

namespace engine {

// The strings are what scene files spell: a class can be renamed behind its string, but changing a
// string leaves existing files naming an unregistered type.
void RegisterUIComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<UIRect>("UIRect");
  registry.Register<Image>("Image");
  registry.Register<Slider>("Slider");
  registry.Register<TextLabel>("TextLabel");
  registry.Register<RichTextLabel>("RichTextLabel");
  registry.Register<Selectable>("Selectable");
  registry.Register<Button>("Button");
  registry.Register<ScrollView>("ScrollView");
  registry.Register<EventSystem>("EventSystem");
  registry.Register<InputField>("InputField");
  registry.Register<Dropdown>("Dropdown");
  registry.Register<VirtualScrollList>("VirtualScrollList");
  registry.Register<VerticalLayout>("VerticalLayout");
  registry.Register<RectMask>("RectMask");
}

}  // namespace engine
