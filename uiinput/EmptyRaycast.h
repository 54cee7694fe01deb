#pragma once
#include "engine/ui/Graphic.h"

namespace Vesper {

// An invisible area that catches pointer events: a raycast target over its rectangle that draws nothing.
class EmptyRaycast : public engine::Graphic {
 public:
  bool drawsGeometry() const override { return false; }
};

}  // namespace Vesper
