/*
 * Counts frames while measuring is on and, once the interval has passed, turns the count into a
 * rate, updates the mean and restarts the count.
 */
#include "launch/ShowFps.h"

#include "engine/core/Engine.h"
#include "engine/core/FloatText.h"
#include "engine/ui/TextLabel.h"

namespace {
float RealTime() { return static_cast<float>(engine::Engine::Current().realtimeSinceStartup()); }
}  // namespace

void ShowFps::OnBeforeFirstFrame() {
  lastInterval = RealTime();
  frames = 0;
}

void ShowFps::SetMove(bool move) {
  lastInterval = RealTime();
  frames = 0;
  fpsSum = 0;
  count = 0;
  beMove = move;
}

void ShowFps::OnFrame() {
  if (!beMove) return;
  ++frames;
  const float now = RealTime();
  if (now < lastInterval + updateInterval) return;
  // Divides by the time really elapsed, which can exceed updateInterval: 30 frames in 0.6 s give
  // 50.
  fps = static_cast<float>(frames) / (now - lastInterval);
  fpsSum += fps;
  ++count;
  fpsAver = fpsSum / static_cast<float>(count);
  frames = 0;
  lastInterval = now;
  if (engine::TextLabel* label = fpsTxt.get()) label->text = engine::FloatText(fps);
}
