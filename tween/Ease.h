#pragma once
#include <functional>

namespace tween {

// Maps a tween's linear progress (0..1) to the eased progress applied to its target.
using EaseFunction = std::function<float(float)>;

// Which engine time drives a tween: game time (follows the time scale) or real time.
enum class UpdateMode { Scaled, Unscaled };

}  // namespace tween
