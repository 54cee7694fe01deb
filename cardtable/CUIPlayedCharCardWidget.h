#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cardtable/CFixGridRect.h"
#include "cardtable/CLocalCharInfo.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

namespace Pell {

// A played card: its picture (which is also what the player drags out of the list) and the group
// transparency that hides the whole card.
class CUIPlayedCharCardWidget : public engine::Component {
 public:
  // What a card shows and how its drags are wired.
  struct CUIContent {
    std::string RoleIcon = "RO_lv0";  // sprite name under the built-in "Texture/"
    engine::ObjectRef<engine::ScrollView> ScrollRectObj;
    engine::ObjectRef<CFixGridRect> FixGridRect;
    std::optional<CLocalCharInfo> RoleInfo;
    std::function<void()> BeginDrag;
    std::function<void()> EndDrag;
    std::function<void()> BeginScroll;
    std::function<void()> EndScroll;
  };

  static constexpr const char* kTemplatePath = "Prefab/RoleCard";

  engine::ObjectRef<engine::Image> RoleIcon;
  engine::ObjectRef<engine::CanvasGroup> m_CanvasGroup;

  void InitContent(std::shared_ptr<CUIContent> uiContent);
  // Shows (true) or hides the whole card.
  void SetState(bool state);

  template <class B>
  static void Describe(B& b) {
    b.Field("RoleIcon", &CUIPlayedCharCardWidget::RoleIcon)
        .Field("m_CanvasGroup", &CUIPlayedCharCardWidget::m_CanvasGroup);
  }

 private:
  void ApplyContent();

  std::shared_ptr<CUIContent> m_uiContent;
};

}  // namespace Pell
