#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

class UIRect;

// How the scale follows the screen: by width, height or between them (matchWidthOrHeight); Expand
// keeps the whole reference area on screen (the canvas is at least the reference in both directions);
// Shrink fills the screen with it (at most the reference in both).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// Scales the root canvas on its object so that a layout authored for `referenceResolution` fits any
// screen size and aspect: one canvas unit shows as `ScaleFor(screen)` pixels, the ratio of the screen's
// width to the reference width (`matchWidthOrHeight` 0), of the heights (1), or in between (averaged in
// log space, so that halving one side and doubling the other cancel out). The canvas's rectangle in
// canvas units is then the screen's size divided by that scale. `safeArea`, when set, is anchored to
// the screen's safe area (clear of notches and rounded corners) each time the canvas lays out.
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;
  ObjectRef<UIRect> safeArea;

  // Pixels per canvas unit for a canvas of `pixels` size (1 for an empty size or reference).
  float ScaleFor(Vector2 pixels) const;
  // Anchors `safeArea` to the screen's safe area within the canvas's pixel rectangle `canvas`.
  void FitSafeArea(const Rect& canvas, const Rect& screenSafeArea) const;

  template <class B>
  static void Describe(B& b) {
    b.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("safeArea", &CanvasScaler::safeArea);
  }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::ScreenMatchMode> {
  using E = engine::ScreenMatchMode;
  static constexpr std::pair<const char*, E> values[] = {
      {"MatchWidthOrHeight", E::MatchWidthOrHeight}, {"Expand", E::Expand}, {"Shrink", E::Shrink}};
};
