#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

// Snaps a horizontally scrolling list to whole items when a drag on it ends: the content (scrolled
// towards negative x from 0) glides to the nearest item boundary.
class CFixGridRect : public engine::Component, public engine::EndDragHandler {
 public:
  engine::ObjectRef<engine::SceneObject> content;
  engine::ObjectRef<engine::ScrollView> scorllRect;
  float itemWidth = 0;  // one item plus spacing, in the content's local units

  // Called by the engine for drags on this object, and by the card lists after a list drag.
  void OnEndDrag(engine::PointerEvent& eventData) override;

  template <class B>
  static void Describe(B& b) {
    b.Field("content", &CFixGridRect::content)
        .Field("scorllRect", &CFixGridRect::scorllRect)
        .Field("itemWidth", &CFixGridRect::itemWidth);
  }

 protected:
  void OnBeforeFirstFrame() override;

 private:
  engine::ObjectRef<engine::UIRect> contentRectTf;
  float currentPosX = 0;
  float halfItemLength = 0;
};
