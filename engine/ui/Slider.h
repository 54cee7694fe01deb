#pragma once
#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

// A bar control with a value between minValue and maxValue (0..1 by default).
class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;

  float value() const { return value_; }
  void set_value(float v) { value_ = std::clamp(v, minValue, maxValue); }
  float normalizedValue() const { return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue); }

  template <class B>
  static void Describe(B& b) {
    b.Field("minValue", &Slider::minValue).Field("maxValue", &Slider::maxValue).Field("value", &Slider::value_);
  }

 private:
  float value_ = 0;
};

}  // namespace engine
