/*
 * Builds the card list in two stages: creation fills a placeholder roster, and a routine started
 * before the first frame turns each entry into a card, spreading the work over frames. A card is
 * made from the template under the scroll content, then given its character data, the list's
 * scroll view and grid, and callbacks that hide and show it around a drag.
 */
#include "cardtable/CUIShowCardsPanel.h"

#include <memory>

#include "cardtable/CFixGridRect.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"

namespace Pell {

void CUIShowCardsPanel::OnCreate() {
  for (int id = 0; id < kPlaceholderCount; ++id) roleInfo.push_back({id, "aladdin"});
}

void CUIShowCardsPanel::OnBeforeFirstFrame() { StartRoutine(CreateCards()); }

engine::Routine CUIShowCardsPanel::CreateCards() {
  const std::vector<CLocalCharInfo> roster = roleInfo;  // later roster changes do not affect this run
  int index = 0;
  for (const CLocalCharInfo& info : roster) {
    CreateCard(info);
    ++index;
    // With twenty entries the routine pauses after cards 10 and 20.
    if (index % kCardsPerFrame == 0) co_await engine::NextFrame();
  }
}

void CUIShowCardsPanel::CreateCard(const CLocalCharInfo& info) {
  auto cardTemplate = engine::BuiltInResources::Current().LoadTemplate(CUIPlayedCharCardWidget::kTemplatePath);
  engine::SceneObject* parent = Obj_ScrollViewContent.get();
  engine::SceneObject* card = cardTemplate ? cardTemplate->Instantiate(sceneObject().scene(), parent) : nullptr;
  if (!card) {
    engine::log::Error("有误");
    return;
  }
  card->set_name(info.Name);
  auto* widget = card->GetComponent<CUIPlayedCharCardWidget>();
  if (!widget) {
    engine::log::Error("有误");
    // Removes the object just made, so a template without the widget leaves no stray entry in the
    // list.
    engine::Engine::Current().DestroyImmediate(*card);
    return;
  }
  card->placement().SetAsLastSibling();
  card->placement().set_localScale(engine::Vector3::One());
  CardsList.emplace_back(widget);

  auto content = std::make_shared<CUIPlayedCharCardWidget::CUIContent>();
  content->RoleInfo = info;
  content->ScrollRectObj = m_ScrollRect;
  content->FixGridRect = m_FixGrid;
  // The callbacks hold a reference, not the raw pointer, so one that fires after the card is
  // destroyed does nothing.
  engine::ObjectRef<CUIPlayedCharCardWidget> self(widget);
  content->BeginDrag = [self] {
    if (self) self->SetState(false);
  };
  content->EndDrag = [self] {
    if (self) self->SetState(true);
  };
  content->BeginScroll = [] {};
  content->EndScroll = [] {};
  widget->InitContent(std::move(content));
}

}  // namespace Pell
