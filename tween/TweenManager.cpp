#include "tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "tween/EaseCurves.h"

namespace tween {

TweenManager::TweenManager(engine::Engine& engine) : engine_(engine), defaultEase_(ease::OutQuad) {
  frameHook_ = engine_.preFrameHooks().Subscribe([this] {
    const engine::FrameTime& time = engine_.time();
    Update(time.deltaTime(), time.unscaledDeltaTime());
  });
}

TweenManager::~TweenManager() { engine_.preFrameHooks().Unsubscribe(frameHook_); }

TweenManager& TweenManager::Current() { return engine::Engine::Current().service<TweenManager>(); }

void TweenManager::Add(TweenPtr tween) {
  if (!tween) return;
  (updating_ ? added_ : running_).push_back(std::move(tween));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  updating_ = true;
  bool anyEnded = false;
  // Indexed and never resized during the pass: callbacks that start tweens add them to `added_`.
  for (size_t i = 0; i < running_.size(); ++i) {
    Tween& tween = *running_[i];
    if (tween.nested() || !tween.Advance(tween.updateMode() == UpdateMode::Scaled ? scaledDelta : unscaledDelta))
      anyEnded = true;
  }
  updating_ = false;
  // A tween killed between updates ends at its next Advance, so this catches every finished one.
  if (anyEnded) std::erase_if(running_, [](const TweenPtr& t) { return t->nested() || !t->IsActive(); });
  running_.insert(running_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
  added_.clear();
}

void TweenManager::KillAll(bool complete) {
  auto all = running_;
  all.insert(all.end(), added_.begin(), added_.end());
  for (const auto& tween : all)
    if (!tween->nested()) tween->Kill(complete);
}

void TweenManager::set_defaultEase(EaseFunction ease) {
  if (ease) defaultEase_ = std::move(ease);
}

}  // namespace tween
