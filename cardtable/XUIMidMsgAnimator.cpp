/*
 * Plays the life of one pooled message as tween sequences. StartAnimate grows and fades it in,
 * holds it, takes it off the service's display list and hands over to FadeOut, whose last step
 * returns it to the pool. That life runs in `sequence`, while pushes from newer messages run in
 * `moveSequence`, so a push does not restart the hold.
 */
#include "cardtable/XUIMidMsgAnimator.h"

#include "cardtable/XUIMidMsg.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "tween/Tweens.h"
#include "common/UtilsClass.h"

namespace {
// text() returns a reference, so its fallback has to outlive the call.
const std::string kNoText;
}

void XUIMidMsgAnimator::OnCreate() {
  canvasGroup = GetComponent<engine::CanvasGroup>();
  msgLabel = Vesper::UtilsClass::GetChildComponent<engine::TextLabel>(&placement(), "Text", true);
}

const std::string& XUIMidMsgAnimator::text() const { return msgLabel ? msgLabel->text : kNoText; }

tween::TweenPtr XUIMidMsgAnimator::FadeTo(float alpha) {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) return nullptr;
  return tween::Fade(*group, alpha, FADE_TIME);
}

void XUIMidMsgAnimator::StartAnimate(const std::string& msgStr) {
  if (msgLabel) msgLabel->text = msgStr;
  if (sequence) sequence->Kill(true);
  if (canvasGroup) canvasGroup->alpha = 0;
  // Only x and z start at 0, so the message opens sideways at full height.
  placement().set_localScale({0, 1, 0});
  sequence = tween::NewSequence();
  sequence->Append(tween::LocalScale(placement(), engine::Vector3::One(), FADE_TIME))
      .Join(FadeTo(1))
      .AppendInterval(MSG_TIME)
      .AppendCallback([this] {
        // Reached after 0.4 s of growing and 1.5 s of holding; leaving the list first keeps it to
        // messages still in their display phase.
        if (XUIMidMsg* service = UICtrler.get())
          std::erase_if(service->m_WaitingMsgList, [this](const auto& m) { return m.get() == this; });
        FadeOut();
      });
  sequence->SetLink(*this);
}

void XUIMidMsgAnimator::MoveUp(int index, int count) {
  if (moveSequence) moveSequence->Kill();
  // The target is absolute, so a move cut short adds no error: count 3 and index 1 give 2 steps, y
  // = 200 and scale 0.9.
  const float steps = static_cast<float>(count - index);
  const float scale = 1 - 0.05f * steps;
  moveSequence = tween::NewSequence();
  moveSequence->Append(tween::LocalMove(placement(), {0, steps * MSG_HEIGHT, 0}, FADE_TIME))
      .Join(tween::LocalScale(placement(), {scale, scale, scale}, FADE_TIME));
  moveSequence->SetLink(*this);
}

void XUIMidMsgAnimator::FadeOut() {
  // Not completed: a grow-in cut short must not run its own end step.
  if (sequence) sequence->Kill();
  sequence = tween::NewSequence();
  sequence
      ->Append(
          tween::LocalMove(placement(), placement().localPosition() + engine::Vector3{0, MSG_HEIGHT, 0}, FADE_TIME))
      .Join(FadeTo(0))
      .AppendCallback([this] {
        if (XUIMidMsg* service = UICtrler.get()) service->PoolDelete(*this);
      });
  sequence->SetLink(*this);
}
