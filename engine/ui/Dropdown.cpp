/*
 * Keeps a chosen index in step with a caption and builds the option list afresh, as child objects,
 * each time it opens. A row's click goes through set_value, which updates the caption before it
 * notifies listeners, and then through Hide. The reference to the list object doubles as the open
 * state, so showing, hiding and the per-frame closing checks all depend on it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {
constexpr int kListSortingOrder = 30000;
}

void Dropdown::OnCreate() {
  Selectable::OnCreate();
  RefreshShownValue();
}

// With three options 7 becomes 2; with none the upper bound is -1, so every value becomes -1.
int Dropdown::Clamp(int value) const { return std::clamp(value, -1, static_cast<int>(options.size()) - 1); }

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamp(value);
  RefreshShownValue();
}

void Dropdown::set_value(int value) {
  int clamped = Clamp(value);
  // Compares after clamping, so asking for 9 while the last option is already chosen notifies
  // nobody.
  if (clamped == value_) return;
  SetValueWithoutNotify(clamped);
  onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = Clamp(value_);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The options are public and the value starts at 0 even with none, so the index is checked again
  // here.
  if (TextLabel* caption = captionText.get())
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "";
}

void Dropdown::OnPointerClick(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left || !IsInteractable()) return;
  expanded() ? Hide() : Show();
}

void Dropdown::Show() {
  if (expanded() || options.empty()) return;
  auto* own = GetComponent<UIRect>();
  float rowHeight = own ? own->rect().height : 40;
  SceneObject& list = sceneObject().CreateChild("Dropdown List");
  auto& listRect = list.AddComponent<UIRect>();
  listRect.set_anchorMin({0, 0});
  listRect.set_anchorMax({1, 0});
  listRect.set_pivot({0.5f, 1});
  // The anchors span the control's width, so only height is added: three rows of 40 make 120,
  // hanging from its bottom edge.
  listRect.set_sizeDelta({0, rowHeight * static_cast<float>(options.size())});
  auto& canvas = list.AddComponent<Canvas>();
  canvas.overrideSorting = true;
  canvas.sortingOrder = kListSortingOrder;
  list.AddComponent<Image>().color = {0.16f, 0.17f, 0.22f, 1};
  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject& row = list.CreateChild("Item " + std::to_string(i) + ": " + options[i].text);
    auto& rect = row.AddComponent<UIRect>();
    rect.set_anchorMin({0, 1});
    rect.set_anchorMax({1, 1});
    rect.set_pivot({0.5f, 1});
    rect.set_sizeDelta({0, rowHeight});
    rect.set_anchoredPosition({0, -rowHeight * static_cast<float>(i)});
    row.AddComponent<Image>().color = static_cast<int>(i) == value_ ? Color{0.3f, 0.45f, 0.8f, 1} : Color{0.2f, 0.21f, 0.27f, 1};
    auto& label = row.CreateChild("Item Label");
    auto& labelRect = label.AddComponent<UIRect>();
    labelRect.set_anchorMin({0, 0});
    labelRect.set_anchorMax({1, 1});
    labelRect.set_sizeDelta({-16, 0});
    auto& text = label.AddComponent<TextLabel>();
    text.text = options[i].text;
    // The label comes after its row's image in draw order and would otherwise be the topmost hit
    // instead of the row.
    text.set_raycastTarget(false);
    auto& button = row.AddComponent<Button>();
    // The listener looks the dropdown up through a reference at click time, since it may be gone
    // by then.
    ObjectRef<Dropdown> self(this);
    int index = static_cast<int>(i);
    button.onClick.AddListener([self, index] {
      if (Dropdown* d = self.get()) {
        d->set_value(index);
        d->Hide();
      }
    });
  }
  list_ = &list;
}

void Dropdown::Hide() {
  if (SceneObject* list = list_.get()) Engine::Current().Destroy(*list);
  list_.reset();
}

void Dropdown::OnFrame() {
  if (!expanded()) return;
  const Input& input = Engine::Current().input();
  if (input.GetKeyDown(KeyCode::Escape)) {
    Hide();
    return;
  }
  if (!input.GetMouseButtonDown(0)) return;
  const Canvas* canvas = Canvas::FindInParents(sceneObject());
  const Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  auto inside = [&](const SceneObject* object) {
    const UIRect* rect = object ? object->GetComponent<UIRect>() : nullptr;
    return rect && rect->ContainsScreenPoint(input.mousePosition(), camera);
  };
  // A press in the list must leave it open for the row's click. A press on the control is left to
  // OnPointerClick; closing here would make that click open the list again.
  if (!inside(&sceneObject()) && !inside(list_.get())) Hide();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

}  // namespace engine
