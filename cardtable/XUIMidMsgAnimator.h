#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "tween/Sequence.h"

namespace engine {
class CanvasGroup;
class TextLabel;
}  // namespace engine
class XUIMidMsg;

// Animates one mid-screen message: grow in, hold, and rise and fade back into its service's pool;
// pushed up by newer messages meanwhile.
class XUIMidMsgAnimator : public engine::Component {
 public:
  static constexpr float MSG_TIME = 1.5f;
  static constexpr float FADE_TIME = 0.4f;
  static constexpr float MSG_HEIGHT = 100;

  engine::ObjectRef<XUIMidMsg> UICtrler;

  void StartAnimate(const std::string& msgStr);
  // Moves up to its place `count - index` steps above the newest message, a little smaller per step.
  void MoveUp(int index, int count);
  void FadeOut();

  const std::string& text() const;

 protected:
  void OnCreate() override;

 private:
  // A fade of the group transparency, bound to this message's life.
  tween::TweenPtr FadeTo(float alpha);

  engine::ObjectRef<engine::TextLabel> msgLabel;
  engine::ObjectRef<engine::CanvasGroup> canvasGroup;
  tween::SequencePtr sequence;
  tween::SequencePtr moveSequence;
};
