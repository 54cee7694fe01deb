#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// Tints of a selectable control's target graphic in its states.
struct SelectableColors {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color selected{0.96f, 0.96f, 0.96f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// A control the pointer can press and select: tracks hover, press and selection, tints its target
// graphic accordingly, and takes the selection when pressed while interactable.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  ObjectRef<Graphic> targetGraphic;  // the graphic on the same object unless set
  SelectableColors colors;

  bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  // Own flag and every enclosing group allowing interaction.
  bool IsInteractable() const;
  State currentState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }
  void Select();

  void OnPointerEnter(PointerEvent& e) override;
  void OnPointerExit(PointerEvent& e) override;
  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnSelect(EventRecord& e) override;
  void OnDeselect(EventRecord& e) override;

  template <class B>
  static void Describe(B& b) {
    b.Field("interactable", &Selectable::interactable_).Field("targetGraphic", &Selectable::targetGraphic);
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
  void ApplyTint();

 private:
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine
