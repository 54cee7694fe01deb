#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Vector.h"
#include "engine/ui/UIRect.h"

// Calls `callback` when its UI rectangle's size delta differs from the one last seen (starting from
// (0, 0)); size notices that leave the size delta as it was are not passed on.
class DimensionChange : public engine::Component, public engine::RectSizeListener {
 public:
  std::function<void()> callback;

  void OnRectSizeChanged() override;

 private:
  engine::Vector2 sizeDelta{0, 0};
  engine::ObjectRef<engine::UIRect> rect;
};
