#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/TextLabel.h"

// Measures the frame rate over intervals of `updateInterval` real seconds while `beMove` is on, keeps
// the mean of the interval rates since the last SetMove, and shows the last rate in `fpsTxt` if set.
class ShowFps : public engine::Component {
 public:
  bool beMove = false;
  float updateInterval = 0.5f;
  float fps = 0;
  engine::ObjectRef<engine::TextLabel> fpsTxt;
  float fpsAver = 0;

  void SetMove(bool move);

  template <class B>
  static void Describe(B& b) {
    b.Field("beMove", &ShowFps::beMove)
        .Field("updateInterval", &ShowFps::updateInterval)
        .Field("fpsTxt", &ShowFps::fpsTxt);
  }

 protected:
  void OnBeforeFirstFrame() override;
  void OnFrame() override;

 private:
  float lastInterval = 0;
  int frames = 0;
  float fpsSum = 0;
  int count = 0;
};
