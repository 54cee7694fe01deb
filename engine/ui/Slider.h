#pragma once
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/UIAction.h"

namespace engine {

class UIRect;

// A bar control with a value between minValue and maxValue (0..1 by default). Its handle (`handleRect`,
// by default the first child of its child "Handle Slide Area") rides at the value: the handle's
// horizontal anchors are set to the normalised value.
class Slider : public Component {
 public:
  static constexpr const char* kHandleArea = "Handle Slide Area";

  float minValue = 0;
  float maxValue = 1;
  ObjectRef<UIRect> handleRect;
  UIAction<float> onValueChanged;

  float value() const { return value_; }
  void set_value(float v);
  float normalizedValue() const { return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue); }

  template <class B>
  static void Describe(B& b) {
    b.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_)
        .Field("handleRect", &Slider::handleRect);
  }

 protected:
  void OnCreate() override;
  void OnLateFrame() override { UpdateHandle(); }

 private:
  void UpdateHandle();
  float value_ = 0;
};

}  // namespace engine
