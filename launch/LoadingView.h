#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "resources/IUpdater.h"

namespace Vesper {

// The full-screen loading screen: a progress bar that glides to its target, a tip line, the version
// label, an optional background and a reference-counted toast. Also the update run's listener: update
// progress 0..1 fills the bar from 0.2 to 0.6.
class LoadingView : public engine::Component, public IUpdater {
 public:
  static inline LoadingView* Instance = nullptr;  // set on creation, never cleared

  void SetData(float percent, const std::string& tipStr);
  void SetData(float percent);
  void SetPlaySpeed(float speed) { playSpeed = speed; }
  void ResetData();
  void UpdateVersion();
  void SetBackground(bool isActive);
  void SetActive(bool isShow, float delayTime);
  void Show();
  void Hide();
  void ShowToast();
  void HideToast();

  void OnStart() override {}
  void OnMessage(const std::string& msg) override;
  void OnProgress(float progress) override { SetData(progress * 0.4f + 0.2f); }
  void OnVersion(const std::string& ver) override {}
  void OnClear() override {}

  engine::SceneObject* background = nullptr;

  // Observers of what the view shows (the headless progress line): bar value and tip text.
  engine::Event<float, const std::string&>& changed() { return changed_; }
  float shownPercent() const { return curPercent; }
  float targetPercent() const { return nextPercent; }
  float speed() const { return playSpeed; }
  int toastCount_() const { return toastCount; }
  std::string tipText() const { return tip ? tip->text : std::string(); }
  std::string versionText() const { return version ? version->text : std::string(); }
  bool screenShown() const { return screen && screen->activeSelf(); }
  bool toastShown() const { return toast && toast->activeSelf(); }
  engine::Color handleColor() const { return rocket ? rocket->color : engine::Color{}; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void SetTarget(float percent);
  void SetTip(const std::string& text);
  void ApplyToastState();
  void NotifyChanged();

  engine::Slider* slider = nullptr;
  engine::Image* rocket = nullptr;
  engine::RichTextLabel* tip = nullptr;
  float curPercent = 0;
  float nextPercent = 0;
  float playSpeed = 0.4f;
  engine::SceneObject* screen = nullptr;
  engine::SceneObject* toast = nullptr;
  int toastCount = 0;
  engine::TextLabel* version = nullptr;
  long long frameStart = 0;
  engine::Event<float, const std::string&> changed_;
};

}  // namespace Vesper
