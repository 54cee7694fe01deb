#pragma once
#include "engine/core/Rect.h"

namespace engine {

// The display: its size in pixels and the safe area clear of notches and rounded corners.
struct Screen {
  int width = 1920;
  int height = 1080;
  Rect safeArea{0, 0, 1920, 1080};
  int targetFrameRate = -1;
  int sleepTimeout = -2;  // the system setting; -1 never sleeps

  static constexpr int kNeverSleep = -1;
  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
};

}  // namespace engine
