/*
 * Derives a canvas's pixels-per-unit scale from its pixel size, and pins one chosen rectangle to
 * the safe area through anchors expressed as fractions of the canvas.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRect.h"

namespace engine {

float CanvasScaler::ScaleFor(Vector2 pixels) const {
  if (pixels.x <= 0 || pixels.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float byWidth = pixels.x / referenceResolution.x;
  const float byHeight = pixels.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
      return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Twice the reference width and half its height give logs of 1 and -1; a match of 0.5 lands on
  // 0, so the scale is 1.
  return std::exp2(std::log2(byWidth) + (std::log2(byHeight) - std::log2(byWidth)) * match);
}

void CanvasScaler::FitSafeArea(const Rect& canvas, const Rect& screenSafeArea) const {
  UIRect* rect = safeArea.get();
  if (!rect || canvas.width <= 0 || canvas.height <= 0) return;
  const float x0 = std::clamp((screenSafeArea.x - canvas.x) / canvas.width, 0.0f, 1.0f);
  const float y0 = std::clamp((screenSafeArea.y - canvas.y) / canvas.height, 0.0f, 1.0f);
  // Clamping from x0 rather than 0 keeps the far edge from preceding the near one, so a safe area
  // beside the canvas collapses to zero width.
  const float x1 = std::clamp((screenSafeArea.x + screenSafeArea.width - canvas.x) / canvas.width, x0, 1.0f);
  const float y1 = std::clamp((screenSafeArea.y + screenSafeArea.height - canvas.y) / canvas.height, y0, 1.0f);
  rect->SetAnchors({x0, y0}, {x1, y1});
  rect->set_sizeDelta({0, 0});
  rect->set_anchoredPosition({0, 0});
}

}  // namespace engine
