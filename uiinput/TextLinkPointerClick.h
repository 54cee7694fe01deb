#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RichText.h"

namespace engine {
class RichTextLabel;
}

namespace Vesper {

// Reports which link of its object's rich-text label was clicked: the label's link record (id and
// text) goes to OnClick; a click on plain text reports nothing.
class TextLinkPointerClick : public engine::Component, public engine::PointerClickHandler {
 public:
  std::function<void(const engine::RichTextLink&)> OnClick;

  void OnPointerClick(engine::PointerEvent& e) override;

 private:
  engine::ObjectRef<engine::RichTextLabel> textLabel;
};

}  // namespace Vesper
