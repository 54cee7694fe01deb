#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Something drawn on a canvas with a colour; `raycastTarget` says whether it catches pointer events.
class Graphic : public Component {
 public:
  Color color{};
  bool raycastTarget = true;
};

}  // namespace engine
