#pragma once
#include <functional>
#include <string_view>

namespace engine {

// Width in pixels of a line of UTF-8 text at a font size. Text layout (link hit tests, wrapping) and
// drawing must agree, so the one who owns the drawing font installs its measure here; without one an
// estimate is used (half the size per Latin character, the full size per wider one).
class TextMeasure {
 public:
  using Function = std::function<float(std::string_view utf8, float fontSize)>;

  float Width(std::string_view utf8, float fontSize) const { return measure_ ? measure_(utf8, fontSize) : Estimate(utf8, fontSize); }
  void Install(Function measure) { measure_ = std::move(measure); }
  void Reset() { measure_ = nullptr; }
  static float Estimate(std::string_view utf8, float fontSize);

 private:
  Function measure_;
};

}  // namespace engine
