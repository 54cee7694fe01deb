#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

// A camera; the UI camera maps between screen pixels and world positions for hit tests.
class Camera : public Component {
 public:
  float orthographicSize = 5;

  template <class B>
  static void Describe(B& b) {
    b.Field("orthographicSize", &Camera::orthographicSize);
  }
};

}  // namespace engine
