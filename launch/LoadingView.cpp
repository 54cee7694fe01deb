/*
 * Drives a loading screen whose bar moves towards a target over several frames. SetData and
 * OnProgress only set the target and speed; OnFrame then advances curPercent and the slider, and
 * NotifyChanged passes the new value and tip to observers. OnCreate looks up the child widgets
 * once, and later code tests each pointer, so a scene lacking one of them still runs. Visibility
 * is switched on the `screen` child, not on the view's own object.
 */
#include "launch/LoadingView.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "common/UtilsClass.h"
#include "versioning/manager/VersionManager.h"

namespace Vesper {
namespace {
constexpr const char* kShow = "Show";
constexpr const char* kHide = "Hide";

// A null parent is treated like a missing child: it logs an error and gives null, so lookups can
// be chained.
engine::SceneObject* ChildObject(engine::PlacementNode* from, std::string_view path) {
  engine::PlacementNode* node = from ? from->Find(path) : nullptr;
  if (!node) engine::log::Error("LoadingView: missing child " + std::string(path));
  return node ? &node->sceneObject() : nullptr;
}
}  // namespace

void LoadingView::OnCreate() {
  Instance = this;
  screen = ChildObject(&placement(), "screen");
  engine::PlacementNode* screenNode = screen ? &screen->placement() : nullptr;
  background = ChildObject(screenNode, "Image");
  slider = UtilsClass::GetChildComponent<engine::Slider>(screenNode, "@root/Slider", true);
  rocket = slider ? UtilsClass::GetChildComponent<engine::Image>(&slider->placement(), "Handle Slide Area/Handle", true)
                  : nullptr;
  tip = UtilsClass::GetChildComponent<engine::RichTextLabel>(screenNode, "@root/tip", true);
  version = UtilsClass::GetChildComponent<engine::TextLabel>(screenNode, "@root/Version", true);
  engine::SceneObject* parent = sceneObject().parent();
  if (screenNode && parent)
    if (auto* canvas = parent->GetComponent<engine::Canvas>()) UtilsClass::FitScreen(*screenNode, *canvas);
  toast = ChildObject(&placement(), "toast");
}

void LoadingView::OnDestroyed() {
  // The instance is never cleared while the view lives; a destroyed view must not be reachable.
  if (Instance == this) Instance = nullptr;
}

void LoadingView::OnEnable() {
  ResetData();
  UpdateVersion();
}

void LoadingView::SetTarget(float percent) {
  float p = std::clamp(percent, 0.0f, 1.0f);
  nextPercent = p;
  // The speed is the remaining distance per second, held within 0.3 to 1: going from 0.2 to 0.6
  // gives 0.4 and takes about a second, while a gap of 0.1 runs at 0.3 and ends sooner.
  playSpeed = std::clamp(p - curPercent, 0.3f, 1.0f);
}

void LoadingView::SetData(float percent, const std::string& tipStr) {
  SetTarget(percent);
  SetTip(tipStr);
}

void LoadingView::SetData(float percent) {
  SetTarget(percent);
  NotifyChanged();
}

void LoadingView::OnMessage(const std::string& msg) { SetTip(msg); }

void LoadingView::SetTip(const std::string& text) {
  if (tip) tip->text = text;
  NotifyChanged();
}

void LoadingView::ResetData() {
  curPercent = nextPercent = playSpeed = 0;
  if (slider) slider->set_value(0);
  NotifyChanged();
}

void LoadingView::UpdateVersion() {
  std::string resources = versioning::VersionManager::HasCurrent()
                              ? versioning::VersionManager::Current().manifestsVersion()
                              : std::string();
  if (version) version->text = "版本 v" + engine::Engine::Current().app().version + "    资源 r" + resources;
}

void LoadingView::SetBackground(bool isActive) {
  if (background) background->SetActive(isActive);
}

void LoadingView::OnFrame() {
  long long frame = engine::Engine::Current().time().frameCount();
  // Exact comparison works here because the clamp below returns nextPercent itself once the bar
  // reaches it.
  if (curPercent == nextPercent) {
    // The handle fades out over 255 frames once the bar stands still.
    if (rocket) rocket->color = engine::Color::White(static_cast<float>(frameStart + 255 - frame) / 255.0f);
    return;
  }
  if (rocket) rocket->color = engine::Color::White();
  // Remembers the last moving frame as the start of the fade: 51 frames later the value above is
  // 204 / 255 = 0.8.
  frameStart = frame;
  // A target of exactly 1 is not animated; the bar is full on the next frame.
  if (nextPercent == 1.0f) {
    if (slider) slider->set_value(1);
    curPercent = nextPercent;
  } else {
    float step = playSpeed * engine::Engine::Current().time().deltaTime();
    // The upper bound stops an overshoot, and also makes a target below the current value take
    // effect at once instead of gliding back.
    curPercent = std::clamp(curPercent + step, 0.0f, nextPercent);
    if (slider) slider->set_value(curPercent);
  }
  NotifyChanged();
}

void LoadingView::SetActive(bool isShow, float delayTime) {
  // Drops both pending calls first, so an earlier delayed show or hide cannot undo this newer
  // request.
  CancelInvoke(kShow);
  CancelInvoke(kHide);
  if (delayTime > 0) {
    if (isShow)
      Invoke(kShow, delayTime, [this] { Show(); });
    else
      Invoke(kHide, delayTime, [this] { Hide(); });
    return;
  }
  if (screen) screen->SetActive(isShow);
  if (isShow) placement().SetAsLastSibling();
}

void LoadingView::Show() {
  if (screen) screen->SetActive(true);
}

void LoadingView::Hide() {
  if (screen) screen->SetActive(false);
}

void LoadingView::ShowToast() {
  // Shows and hides must pair up: after two shows, one hide leaves the count at 1 and the toast
  // stays visible.
  ++toastCount;
  ApplyToastState();
}

void LoadingView::HideToast() {
  --toastCount;
  ApplyToastState();
}

void LoadingView::ApplyToastState() {
  if (toast) toast->SetActive(toastCount > 0);
}

void LoadingView::NotifyChanged() {
  // Skips the work when nobody listens, since this runs on every frame in which the bar moves.
  if (changed_.empty()) return;
  if (tip)
    changed_.Invoke(curPercent, tip->text);  // by reference: the bar moves every frame
  else
    changed_.Invoke(curPercent, std::string());
}

}  // namespace Vesper
