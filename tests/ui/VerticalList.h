#pragma once
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/VirtualScrollList.h"

namespace testing_support {

// A vertical virtual list on a rectangle's object: a scroll view whose content rectangle (a child
// named "content") spans the top, and the list.
struct VerticalList {
  engine::ScrollView& view;
  engine::UIRect& content;
  engine::VirtualScrollList& list;
};

inline VerticalList MakeVerticalList(engine::SceneObject& viewObject) {
  auto& view = viewObject.AddComponent<engine::ScrollView>();
  view.horizontal = false;
  auto& content = viewObject.CreateChild("content").AddComponent<engine::UIRect>();
  content.set_anchorMin({0, 1});
  content.set_anchorMax({1, 1});
  view.content = &content;
  return {view, content, viewObject.AddComponent<engine::VirtualScrollList>()};
}

}  // namespace testing_support
