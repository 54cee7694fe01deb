#pragma once
#include <functional>
#include <optional>

#include "cardtable/CFixGridRect.h"
#include "cardtable/CLocalCharInfo.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

namespace Pell {

// The drag behaviour of a card's icon. A drag across the list picks the card up: a floating copy made
// from the card template follows the pointer on top of the UI until release. A drag along the list (or
// diagonal) scrolls the list instead and snaps it at the end.
class CPlayedCardOnDrag : public engine::Component,
                          public engine::BeginDragHandler,
                          public engine::DragHandler,
                          public engine::EndDragHandler {
 public:
  bool dragOnSurfaces = true;
  engine::ObjectRef<engine::ScrollView> m_ScrollRect;
  engine::ObjectRef<CFixGridRect> m_FixGridRect;
  bool isVertical = false;

  void Init(const std::optional<CLocalCharInfo>& roleInfo, std::function<void()> beginCallBack,
            std::function<void()> endCallBack, std::function<void()> beginScroll, std::function<void()> endScroll);

  // The component of kind T on `go` or its nearest ancestor that has one; null for no object.
  template <class T>
  static T* FindInParents(engine::SceneObject* go) {
    for (engine::SceneObject* at = go; at; at = at->parent())
      if (T* found = at->GetComponent<T>()) return found;
    return nullptr;
  }

  void OnBeginDrag(engine::PointerEvent& eventData) override;
  void OnDrag(engine::PointerEvent& eventData) override;
  void OnEndDrag(engine::PointerEvent& eventData) override;

  // The floating copy while a card drag runs (for tests and the drop zones' owner).
  engine::SceneObject* draggingCard() const { return m_DraggingCard.get(); }

 private:
  // A copy of the card template under `canvasObject`, showing the default icon; null if it cannot be made.
  engine::SceneObject* CreateDragCard(engine::SceneObject& canvasObject);
  void SetDraggedPosition(const engine::PointerEvent& eventData);

  engine::ObjectRef<engine::SceneObject> m_DraggingCard;
  engine::ObjectRef<engine::UIRect> m_DraggingPlane;
  bool isSelf = false;
  std::function<void()> m_OnBeginDragCallBack;
  std::function<void()> m_OnEndDragCallBack;
  std::function<void()> m_OnBeginScroll;
  std::function<void()> m_OnEndScroll;  // kept for the owner; never called
};

}  // namespace Pell
